/*
 * Keeps the callouts of one picture in step across three places: the list beside it, the markers
 * drawn over it and the rows in the database. The list is the register: each item carries the
 * pointer to its callout, and drawing, hit testing and clearing all walk it. The callouts are
 * created as hidden children of the picture, so the picture's event filter finds the marker under
 * the pointer and hands it the press. A drag then runs from InformativoMouseDown through
 * DetalheMouseMove to Armazenar, which writes the callout through AtualizarDetalheInfo. FVersoes
 * decides there between creating a row and updating one, and a failed write ends in Falhou, which
 * lets the page reload.
 */
#include "uPainelInformativos.h"

#include "uFalhaGravacao.h"
#include <QTimer>

#include "uConfigurarInformativo.h"
#include "uDmGLobal.h"
#include "uImagens.h"
#include "uInformativo.h"
#include "uInformativos.h"
#include "uKvButton.h"
#include "uKvImage.h"
#include "uServicos.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <cmath>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace {
// Holds a widget's painting off while it lives and then gives it back: a widget that was off only
// because its parent was (a page filling itself) is not left switched off on its own.
class TSemPintura {
public:
    // WA_ForceUpdatesDisabled marks a widget switched off by a call on itself, not through its
    // parent. Remembering it lets guards nest: an inner one finds the mark already set and leaves
    // the switching on to the outer one.
    explicit TSemPintura(QWidget* w) : FWidget(w), FJaDesligado(w->testAttribute(Qt::WA_ForceUpdatesDisabled))
    {
        FWidget->setUpdatesEnabled(false);
    }
    ~TSemPintura()
    {
        if (!FJaDesligado)
            FWidget->setUpdatesEnabled(true);
    }
    // A copy would switch painting back on when the first of the two ends, while the other still
    // counts on it being off.
    TSemPintura(const TSemPintura&) = delete;
    TSemPintura& operator=(const TSemPintura&) = delete;

private:
    QWidget* FWidget;
    bool FJaDesligado;
};

// Gives null for a null item and for an item without a callout, so callers test only the result.
// The cast reads the object itself, so an item must never outlive its callout.
TKvInformativo* DoItem(const QListWidgetItem* item)
{
    return item ? qobject_cast<TKvInformativo*>(item->data(Qt::UserRole).value<QObject*>()) : nullptr;
}
}  // namespace

TPainelInformativos::TPainelInformativos(TdmGlobal& Global, TKvImage* img, QWidget* parent)
    : QWidget(parent), FGlobal(Global), imgDetalhe(img)
{
    setObjectName(u"painelInformativos"_s);
    auto* titulo = new QLabel(u"Informações"_s, this);
    titulo->setObjectName(u"lblInformacoes"_s);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    lblInformacoes = titulo;

    auto botao = [this](const QString& nome, const QString& texto, const QString& imagem) {
        auto* b = new TKvButton(this);
        b->setObjectName(nome);
        b->setText(texto);
        b->setImage(imagem);
        b->setImageAlign(TKvImageAlign::Left);
        b->setImageSize(16);
        return b;
    };
    btAdicionarInfo = botao(u"btAdicionarInfo"_s, u"Adicionar"_s, u"adicionar_pequeno"_s);
    btRemoverInfo = botao(u"btRemoverInfo"_s, u"Remover"_s, u"excluir_pequeno"_s);
    connect(btAdicionarInfo, &TKvButton::OnClick, this, [this] { btAdicionarInfoClick(); });
    connect(btRemoverInfo, &TKvButton::OnClick, this, [this] { btRemoverInfoClick(); });

    listInformacoes = new QListWidget(this);
    listInformacoes->setObjectName(u"listInformacoes"_s);
    // One line per callout: the list lays out thousands without measuring each.
    listInformacoes->setUniformItemSizes(true);
    connect(listInformacoes, &QListWidget::itemDoubleClicked, this, [this] { listInformacoesDblClick(); });

    imgDetalhe->setMouseTracking(true);
    // Presses, moves, releases and resizes of the picture reach this panel only through
    // eventFilter.
    imgDetalhe->installEventFilter(this);
    // The markers are drawn by the picture, in one pass, over what needs painting.
    imgDetalhe->PintarSobre = [this](QPainter& p, const QRect& Area) {
        // List order is drawing order, so a later callout covers an earlier one; InformativoEm
        // searches backwards to match. A callout that is not hidden is skipped, as it paints
        // itself as a widget.
        for (const TKvInformativo* info : Informativos())
            if (info->isHidden() && info->geometry().intersects(Area))
                info->Pintar(p);
    };
    connect(imgDetalhe, &TKvImage::OnChange, this, [this] { imgDetalheChange(); });
}

TPainelInformativos::~TPainelInformativos()
{
    // The dialog is a child of the window, not of this panel, and its AoSalvar holds a pointer to
    // the panel, so it must go first. The QPointer is null when it has already closed.
    if (FConfiguracao)
        delete FConfiguracao.data();
}

void TPainelInformativos::resizeEvent(QResizeEvent*)
{
    const int w = width();
    lblInformacoes->setGeometry(8, 2, w - 16, 20);
    // The 20 pixels are both margins of 8 and the gap of 4. An odd pixel goes to the second
    // button: with w = 201 the first is 90 wide from 8, the second 91 wide from 102, ending at
    // 193.
    const int metade = (w - 20) / 2;
    btAdicionarInfo->setGeometry(8, 24, metade, 26);
    btRemoverInfo->setGeometry(12 + metade, 24, w - 20 - metade, 26);
    listInformacoes->setGeometry(8, 54, w - 16, qMax(0, height() - 58));
}

double TPainelInformativos::FatorZoomDetalhe()
{
    // Drawn pixels times this factor give the standard scale, and dividing goes back: a standard
    // width of 1000 drawn 500 wide gives 2. Keeping the last factor avoids a division by zero.
    const double largura = imgDetalhe->ImageRect().width();
    if (largura > 0)
        FUltimoZoom = TamanhoImagem.width() / largura;
    return FUltimoZoom;
}

QList<TKvInformativo*> TPainelInformativos::Informativos() const
{
    // Builds a new list on each call, in row order, so a caller may clear the widget and still
    // hold the pointers.
    QList<TKvInformativo*> r;
    for (int i = 0; i < listInformacoes->count(); ++i)
        if (TKvInformativo* info = DoItem(listInformacoes->item(i)))
            r.append(info);
    return r;
}

TKvInformativo* TPainelInformativos::InformativoEm(QPointF Pos) const
{
    // The last drawn is on top.
    const QList<TKvInformativo*> lista = Informativos();
    // Uses the same isHidden test as the drawing, so only markers painted by the picture are found
    // here.
    const QPoint p = Pos.toPoint();
    for (auto i = lista.crbegin(); i != lista.crend(); ++i)
        if ((*i)->isHidden() && (*i)->geometry().contains(p))
            return *i;
    return nullptr;
}

// Compares pointers, not codes; -1 means the callout has no row.
int TPainelInformativos::Linha(TKvInformativo* Info) const
{
    for (int i = 0; i < listInformacoes->count(); ++i)
        if (DoItem(listInformacoes->item(i)) == Info)
            return i;
    return -1;
}

void TPainelInformativos::Conectar(TKvInformativo* Info)
{
    connect(Info, &TKvInformativo::OnMouseDown, this, &TPainelInformativos::InformativoMouseDown);
    // The sender goes along because the position is in the marker's coordinates and
    // DetalheMouseMove has to convert it.
    connect(Info, &TKvInformativo::OnMouseMove, this,
            [this](TKvInformativo* s, Qt::MouseButtons b, QPointF p) { DetalheMouseMove(s, b, p); });
    connect(Info, &TKvInformativo::OnMouseUp, this, [this](TKvInformativo* s, Qt::MouseButton b, QPointF p) {
        // The release of a drag that started on the marker reaches the marker, not the picture.
        if (b == Qt::RightButton)
            DetalheMouseUp(s, b, p);
    });
    connect(Info, &TKvInformativo::OnDblClick, this, &TPainelInformativos::InformativoDblClick);
}

TKvInformativo* TPainelInformativos::CriarInformativo(int Codigo, int Alinhamento, const QString& Titulo,
                                                      const QString& Texto, double Tamanho, double X,
                                                      double Y, double LarguraCaixa, double AlturaCaixa,
                                                      quint32 CorMarcador, quint32 CorCaixa, quint32 CorFonte,
                                                      int FontSize)
{
    auto* info = new TKvInformativo(imgDetalhe);
    info->setAlinhamento(Alinhamento);
    info->setTitulo(Titulo);
    info->setInformation(Texto);
    info->setCodigo(Codigo);
    info->SetSize(Tamanho);
    // The zoom factor goes in before the positions: these are given in drawn pixels, while
    // ImagePosX and ImagePosY are read back in the standard scale.
    info->SetZoomFactor(FatorZoomDetalhe());
    info->SetImagePosX(X);
    info->SetImagePosY(Y);
    // Despite its name, this receives the corner where the picture starts inside the control, not
    // a size.
    info->SetImageSize(imgDetalhe->ImageRect().topLeft());
    info->SetColor(CorMarcador);
    info->setBoxColor(CorCaixa);
    info->setFontColor(CorFonte);
    info->setBoxWidth(LarguraCaixa);
    info->setBoxHeight(AlturaCaixa);
    info->setFontSize(FontSize);
    Conectar(info);
    // Drawn by the picture (also when the picture is shown later, which would show its children).
    info->setVisible(false);
    auto* item = new QListWidgetItem(Titulo, listInformacoes);
    // Stored as QObject* because DoItem reads that exact type. The item does not own the callout,
    // so whoever removes the one must delete the other.
    item->setData(Qt::UserRole, QVariant::fromValue<QObject*>(info));
    return info;
}

void TPainelInformativos::MostrarInformativos(int Detalhe)
{
    // The rows are read before anything is cleared, so an exception from the read leaves the
    // present callouts in place.
    MostrarInformativos(Informativos::Ler(FGlobal, Detalhe));
}

void TPainelInformativos::MostrarInformativos(const QList<Informativos::TInformativoDados>& linhas)
{
    // Thousands of callouts may come at once: the list and the picture are repainted once, at
    // the end.
    {
        const TSemPintura lista(listInformacoes);
        const TSemPintura imagem(imgDetalhe);
        LimparInformativos();
        const double z = FatorZoomDetalhe();
        // Must follow LimparInformativos, which empties FVersoes. A code found here makes a later
        // store update its row instead of creating another.
        for (const Informativos::TInformativoDados& d : linhas)
            FVersoes.insert(d.Codigo, d.Versao);
        // Rows hold standard-scale positions and CriarInformativo wants drawn pixels: a PosX of
        // 300 with z = 2 is passed as 150.
        for (const Informativos::TInformativoDados& d : linhas)
            CriarInformativo(d.Codigo, d.Alinhamento, d.Titulo, d.Texto, d.Tamanho, d.PosX / z, d.PosY / z,
                             d.CaixaLargura, d.CaixaAltura, d.Cor, d.CorCaixa, d.CorFonte, d.FontSize);
    }
    // Comes after the block because update() does nothing while painting is off.
    imgDetalhe->update();
}

void TPainelInformativos::AtualizarDetalheInfo(QObject* Info)
{
    auto* info = qobject_cast<TKvInformativo*>(Info);
    if (!info)
        return;
    Informativos::TInformativoDados d;
    d.Codigo = info->Codigo();
    d.Cor = info->Color();
    d.CorCaixa = info->BoxColor();
    d.CorFonte = info->FontColor();
    d.CaixaLargura = info->BoxWidth();
    d.CaixaAltura = info->BoxHeight();
    d.Tamanho = info->Size();
    d.PosX = info->ImagePosX();
    d.PosY = info->ImagePosY();
    d.Texto = info->Information();
    d.Titulo = info->Titulo();
    d.Alinhamento = info->Alinhamento();
    d.FontSize = info->FontSize();
    // A code without a version has no row yet and is created under the selected detail; otherwise
    // the row is updated against the version last seen.
    const auto guardada = FVersoes.constFind(d.Codigo);
    try {
        if (guardada == FVersoes.cend()) {
            const int detalhe = DetalheSelecionado ? DetalheSelecionado() : -1;
            // With no detail selected nothing is written, and the callout stays on the picture
            // without a version.
            if (detalhe < 0)
                return;
            FVersoes.insert(d.Codigo, Informativos::Criar(FGlobal, d, detalhe));
        } else {
            // The version returned replaces the old one, so the next store compares with this
            // write and not with the first read.
            FVersoes.insert(d.Codigo, Informativos::Gravar(FGlobal, d, *guardada));
        }
        return;
    } catch (const TErroBanco& e) {
        // ManterMinha writes the same values once more, without the version read earlier. If that
        // fails too, the error is shown and the flow goes on to Falhou, as with any other
        // reaction.
        if (ReagirFalhaGravacao(e, window()) == TReacaoFalha::ManterMinha) {
            try {
                FVersoes.insert(d.Codigo, Informativos::Gravar(FGlobal, d, QString()));
                return;
            } catch (const TErroBanco& outra) {
                Mensagens::Erro(outra.Mensagem(), window());
            }
        }
    }
    Falhou();
}

// The zero timer is bound to this panel, so the call is dropped if the panel is destroyed before
// the event loop gets to it.
void TPainelInformativos::Falhou()
{
    // The callout that called may be deleted by the reload: not before its handler has returned.
    if (AoFalhar)
        QTimer::singleShot(0, this, [this] { AoFalhar(); });
}

void TPainelInformativos::LimparInformativos()
{
    FMover = nullptr;
    FVersoes.clear();
    // The pointers are copied out first, since the list is the only register of them; the items
    // then go before the callouts, so no item points to a deleted one.
    const QList<TKvInformativo*> lista = Informativos();
    listInformacoes->clear();
    qDeleteAll(lista);
    // Callouts left on the picture by anyone else; the picture's other children stay.
    const auto restantes = imgDetalhe->findChildren<TKvInformativo*>(Qt::FindDirectChildrenOnly);
    // Callouts deleted above have already left the picture's children, so none is deleted twice.
    qDeleteAll(restantes);
}

void TPainelInformativos::imgDetalheChange()
{
    // While the picture has no width this is the last valid factor, so the markers keep a usable
    // scale.
    const double z = FatorZoomDetalhe();
    const QPointF origem = imgDetalhe->ImageRect().topLeft();
    // Every marker moves: the picture is repainted once, not once per marker.
    const TSemPintura imagem(imgDetalhe);
    for (TKvInformativo* info : Informativos()) {
        info->SetZoomFactor(z);
        info->SetImageSize(origem);
    }
}

QPointF TPainelInformativos::PosicaoLivre(QPointF Centro, double Tamanho) const
{
    // Standard-scale positions, a marker and a half apart along the diagonal.
    const QList<TKvInformativo*> existentes = Informativos();
    // For a marker of 21 the step is 31.5. Ten places run down each diagonal and k / 10, an
    // integer division, starts the next one 94.5 further right: k = 12 lies at (157.5, 63) from
    // the centre.
    const double passo = Tamanho * 1.5;
    for (int k = 0; k < 40; ++k) {
        const QPointF p = Centro + QPointF(passo, passo) * (k % 10) + QPointF(passo * 3, 0) * (k / 10);
        bool ocupado = false;
        // Two markers overlap only when they are closer than one side on both axes.
        for (const TKvInformativo* i : existentes)
            if (qAbs(i->ImagePosX() - p.x()) < Tamanho && qAbs(i->ImagePosY() - p.y()) < Tamanho) {
                ocupado = true;
                break;
            }
        if (!ocupado)
            return p;
    }
    // All 40 places are taken, so the new marker does cover another one.
    return Centro;
}

double AlturaCaixaPadrao(int FontSize)
{
    // One line of text inside the box's padding (5 above and below) and border (2 each side).
    const QFontMetricsF m(FonteInformativo(FontSize));
    // A font height of 18.4 gives 32.4, rounded up to 33; a height of 12 gives 26, raised to the
    // minimum of 28.
    return qMax(28.0, std::ceil(m.height() + 10 + 4));
}

void TPainelInformativos::btAdicionarInfoClick()
{
    const int detalhe = DetalheSelecionado ? DetalheSelecionado() : -1;
    if (detalhe < 0)
        return;
    const QRectF r = imgDetalhe->ImageRect();
    const int codigo = Informativos::NovoCodigo(FGlobal);
    // The middle of the picture, or the first free place below and right of it: a new callout
    // never hides one already there.
    const double z = FatorZoomDetalhe();
    // The centre is worked out in drawn pixels and scaled for the search, then divided by z again
    // below. A picture drawn 500 by 300 with z = 2 gives (239.5, 139.5), searched as (479, 279).
    const QPointF livre = PosicaoLivre(QPointF((r.width() - 21) / 2, (r.height() - 21) / 2) * z, 21);
    TKvInformativo* info =
        CriarInformativo(codigo, 1, u"Informativo"_s + QString::number(listInformacoes->count() + 1),
                         u"Texto a ser exibido."_s, 21, livre.x() / z, livre.y() / z, 250,
                         AlturaCaixaPadrao(16), 0xFFFFFFFF, 0xFF525D5F, 0xFFFFFFFF, 16);
    // The new code has no entry in FVersoes, so this creates the row.
    AtualizarDetalheInfo(info);
}

// Stops at the first match; when the code is absent the current row stays as it was and the result
// is false.
bool TPainelInformativos::SelecionarInformativo(int Codigo)
{
    for (int i = 0; i < listInformacoes->count(); ++i)
        if (const TKvInformativo* info = DoItem(listInformacoes->item(i)); info && info->Codigo() == Codigo) {
            listInformacoes->setCurrentRow(i);
            listInformacoes->scrollToItem(listInformacoes->item(i));
            return true;
        }
    return false;
}

void TPainelInformativos::btRemoverInfoClick()
{
    QListWidgetItem* item = listInformacoes->currentItem();
    TKvInformativo* info = DoItem(item);
    if (!info)
        return;
    if (!Mensagens::Pergunta(u"Deseja excluir a informação \"%1\" ?"_s.arg(info->Titulo()), window()))
        return;
    try {
        // Zero rows deleted for a callout that has a version means its row is already gone, so the
        // user is told and the page reloads. Without a version it was never stored, and removing
        // it from the screen is enough.
        if (Informativos::Excluir(FGlobal, info->Codigo()) == 0 && FVersoes.contains(info->Codigo())) {
            Mensagens::Aviso(Informativos::InformativoRemovido, window());
            Falhou();
            return;
        }
    } catch (const TErroBanco& e) {
        ReagirFalhaGravacao(e, window());
        Falhou();
        return;
    }
    FVersoes.remove(info->Codigo());
    if (FMover == info)
        FMover = nullptr;
    // The item goes first, so DoItem cannot meet a pointer to a deleted callout.
    delete item;
    delete info;
}

void TPainelInformativos::listInformacoesDblClick()
{
    TKvInformativo* info = DoItem(listInformacoes->currentItem());
    // One dialog at a time: FConfiguracao becomes null by itself when the dialog is deleted on
    // closing.
    if (!info || FConfiguracao)
        return;
    info->ShowInformation();
    auto* dlg = new TfrmConfigurarInformativo(window());
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setInformativo(info);
    // The callouts may be replaced while the dialog is open, since open() returns at once; the
    // QPointer then turns null and saving does nothing.
    QPointer<TKvInformativo> alvo(info);
    dlg->AoSalvar = [this, alvo] {
        if (!alvo)
            return;
        // When the callout has no row, Linha gives -1 and item(-1) is null, so no text is changed.
        if (QListWidgetItem* item = listInformacoes->item(Linha(alvo)))
            item->setText(alvo->Titulo());
        AtualizarDetalheInfo(alvo);
    };
    // The double click that led here may have left FMover set, and the next mouse move would then
    // store the callout again.
    connect(dlg, &QDialog::finished, this, [this] { FMover = nullptr; });
    FConfiguracao = dlg;
    dlg->open();
}

void TPainelInformativos::InformativoMouseDown(TKvInformativo* Sender, Qt::MouseButton, Qt::MouseButtons,
                                               QPointF Pos)
{
    FMover = Sender;
    // The grab point inside the marker; DetalheMouseMove subtracts it so the marker does not jump
    // to put its corner under the pointer.
    FInfoPos = Pos;
    const int linha = Linha(Sender);
    if (linha >= 0)
        listInformacoes->setCurrentRow(linha);
}

void TPainelInformativos::InformativoDblClick(TKvInformativo* Sender)
{
    const int linha = Linha(Sender);
    if (linha < 0)
        return;
    // listInformacoesDblClick works on the current row, so that has to be set first.
    listInformacoes->setCurrentRow(linha);
    listInformacoesDblClick();
}

void TPainelInformativos::Armazenar()
{
    TKvInformativo* info = FMover;
    // Cleared before the write, so mouse events arriving while a failure message is open find no
    // drag and do not store again.
    FMover = nullptr;
    if (info)
        AtualizarDetalheInfo(info);
}

void TPainelInformativos::DetalheMouseMove(QObject* Sender, Qt::MouseButtons Buttons, QPointF Pos)
{
    if (!FMover)
        return;
    // A move without the right button means the drag is over, even if its release was never seen,
    // so the position reached is stored.
    if (!(Buttons & Qt::RightButton)) {
        Armazenar();
        return;
    }
    // The pointer in the picture control's coordinates, whichever control reports it.
    QPointF p = Pos;
    if (Sender != imgDetalhe) {
        auto* info = qobject_cast<TKvInformativo*>(Sender);
        if (!info)
            return;
        p = info->Bounds().topLeft() + Pos;
    }
    const QRectF r = imgDetalhe->ImageRect();
    // The result is in drawn pixels from the picture's corner. A marker at x = 100 with the
    // pointer 5 inside gives 105; less a grab point of 4 and a picture starting at 20, that is 81.
    // Nothing is written until the drag ends.
    FMover->SetImagePosX(p.x() - FInfoPos.x() - r.left());
    FMover->SetImagePosY(p.y() - FInfoPos.y() - r.top());
}

void TPainelInformativos::DetalheMouseUp(QObject*, Qt::MouseButton, QPointF)
{
    // The last move already set the position, so the release only stores it.
    if (FMover)
        Armazenar();
}

bool TPainelInformativos::eventFilter(QObject* o, QEvent* e)
{
    if (o == imgDetalhe) {
        if (e->type() == QEvent::Resize) {
            // The picture's rectangle follows the new size now, not at the next paint, so the
            // markers move with it before anything is drawn.
            imgDetalhe->UpdateBitmap();
        } else if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            // A press on a marker is the marker's; the picture keeps the mouse until the release.
            auto* m = static_cast<QMouseEvent*>(e);
            if (TKvInformativo* info = InformativoEm(m->position())) {
                // The hidden marker gets no mouse events from Qt, so the press is rebuilt in its
                // own coordinates: only the local position changes. sendEvent delivers before
                // returning, so the event can live on the stack.
                const QPointF p = m->position() - info->geometry().topLeft();
                QMouseEvent paraMarcador(m->type(), p, m->scenePosition(), m->globalPosition(), m->button(),
                                         m->buttons(), m->modifiers(), m->pointingDevice());
                QCoreApplication::sendEvent(info, &paraMarcador);
                return true;
            }
        } else if (e->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(e);
            // The cursor changes only with no button held, so it keeps its shape during a drag.
            if (m->buttons() == Qt::NoButton) {
                if (InformativoEm(m->position()))
                    imgDetalhe->setCursor(Qt::PointingHandCursor);
                else
                    imgDetalhe->unsetCursor();
            }
            // Also called with no button down, which is how a drag whose release was lost gets
            // stored.
            DetalheMouseMove(imgDetalhe, m->buttons(), m->position());
        } else if (e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            DetalheMouseUp(imgDetalhe, m->button(), m->position());
        }
    }
    // Except for a press on a marker, events go on to the picture, which handles them as usual.
    return QWidget::eventFilter(o, e);
}
