/*
 * Previews the frames of a 360-degree spin, lets the user set one crop for all of them and stores
 * the result. Showing the dialog queues Analisar, which fills FGiro. The crop lives in FRecorte,
 * in full-size pixels; setRecorte changes it and redraws the crop widget, the frame list, the
 * warnings and the current frame. A drag in the crop widget comes back through RecorteMudou and
 * takes the same path. Gravar prepares the frames with that crop and then stores them. Analysis
 * and preparation run the event loop from their callbacks, so FEmAndamento and FCancelar must be
 * kept right around both.
 */
#include "uFrmGiro360.h"

#include "uErroBanco.h"
#include "uFalhaGravacao.h"
#include "uKvButton.h"
#include "uKvImage.h"
#include "uServicos.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
const QColor CorAlerta(0xFFB3261E);
const QColor CorRecorte(0xFF1E6FD9);
constexpr int Alca = 12;  // how near a corner a press takes it, in screen pixels
const QSize TamanhoIcone(112, 84);
}  // namespace

// --- The crop on frame 1 ---

TRecorteGiro::TRecorteGiro(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"recGiro"_s);
    setMinimumSize(240, 180);
    setMouseTracking(true);
    setCursor(Qt::OpenHandCursor);
}

void TRecorteGiro::setImagem(const QImage& imagem)
{
    FImagem = imagem;
    update();
}

void TRecorteGiro::setRecorte(const QRectF& recorte)
{
    // Emits no RecorteMudou, so the dialog can set the crop from its own update without being
    // called back.
    FRecorte = recorte;
    update();
}

// Where the picture lands in the widget: scaled to fit with its proportions kept, and centred. An
// 800 x 600 picture in a 400 x 400 widget gives 400 x 300 at (0, 50). Empty without a picture,
// which the callers test before dividing by its size.
QRectF TRecorteGiro::AreaImagem() const
{
    if (FImagem.isNull())
        return {};
    const QSizeF s = QSizeF(FImagem.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
}

// Takes the crop from picture pixels to widget pixels. One factor serves both axes because
// AreaImagem keeps the proportions: in the 400 x 400 example k is 0.5, and a crop starting at
// (200, 100) is drawn from (100, 100).
QRectF TRecorteGiro::RecorteNaTela() const
{
    const QRectF a = AreaImagem();
    if (a.isEmpty())
        return {};
    const double k = a.width() / FImagem.width();
    return QRectF(a.left() + FRecorte.left() * k, a.top() + FRecorte.top() * k, FRecorte.width() * k,
                  FRecorte.height() * k);
}

void TRecorteGiro::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xFFE8E8E8));
    const QRectF a = AreaImagem();
    if (a.isEmpty())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(a, FImagem);
    // What is left out is dimmed; the crop is drawn with its corners.
    const QRectF r = RecorteNaTela();
    QPainterPath fora;
    fora.addRect(a);
    QPainterPath dentro;
    dentro.addRect(r);
    p.fillPath(fora.subtracted(dentro), QColor(0, 0, 0, 90));
    p.setPen(QPen(CorRecorte, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    // The corners' handles lie inside the crop, so none reaches past the picture.
    p.setPen(Qt::NoPen);
    p.setBrush(CorRecorte);
    // At most 9 pixels and at most a third of the crop's side, so the handles of a small crop do
    // not run into each other.
    const QSizeF alca(std::min(9.0, r.width() / 3), std::min(9.0, r.height() / 3));
    p.drawRect(QRectF(r.topLeft(), alca));
    p.drawRect(QRectF(QPointF(r.right() - alca.width(), r.top()), alca));
    p.drawRect(QRectF(QPointF(r.left(), r.bottom() - alca.height()), alca));
    p.drawRect(QRectF(r.bottomRight() - QPointF(alca.width(), alca.height()), alca));
}

// Changes the position only, never the size. On a picture 800 wide, a crop 400 wide at left 500
// goes back to 400, and one 1000 wide is put at -100.
QRectF TRecorteGiro::Dentro(QRectF r) const
{
    // Moved back onto the picture; a crop larger than the picture (a product that fills more
    // than its 4:3 part) stays centred on it.
    const double w = FImagem.width(), h = FImagem.height();
    // The size test also keeps the upper bound of std::clamp from falling below the lower one,
    // which std::clamp does not allow.
    r.moveLeft(r.width() <= w ? std::clamp(r.left(), 0.0, w - r.width()) : (w - r.width()) / 2);
    r.moveTop(r.height() <= h ? std::clamp(r.top(), 0.0, h - r.height()) : (h - r.height()) / 2);
    return r;
}

void TRecorteGiro::mousePressEvent(QMouseEvent* e)
{
    const QRectF a = AreaImagem();
    if (e->button() != Qt::LeftButton || a.isEmpty())
        return;
    const QRectF r = RecorteNaTela();
    const QPointF p = e->position();
    // Both stay fixed for the whole drag. A move is computed from them and not from the previous
    // step, so a crop stopped at the picture's edge follows the pointer again once it comes back;
    // the release compares with FOriginal.
    FOriginal = FRecorte;
    FInicio = p;
    const QPointF cantos[4] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
    // Each entry is the corner diagonally opposite the one with the same index in cantos, but in
    // picture pixels, while cantos is in widget pixels.
    const QPointF opostos[4] = {FRecorte.bottomRight(), FRecorte.bottomLeft(), FRecorte.topRight(),
                                FRecorte.topLeft()};
    // Corners are tried before the inside, since their handles lie within the crop and would
    // otherwise start a move.
    for (int i = 0; i < 4; ++i)
        if (std::abs(p.x() - cantos[i].x()) <= Alca && std::abs(p.y() - cantos[i].y()) <= Alca) {
            FArrasto = TArrasto::Canto;
            // A crop larger than the picture has corners outside it. Bringing the fixed corner in
            // keeps the free space computed during the drag from being negative.
            FFixo = QPointF(std::clamp(opostos[i].x(), 0.0, double(FImagem.width())),
                            std::clamp(opostos[i].y(), 0.0, double(FImagem.height())));
            return;
        }
    if (r.contains(p)) {
        FArrasto = TArrasto::Mover;
        setCursor(Qt::ClosedHandCursor);
    }
}

void TRecorteGiro::mouseMoveEvent(QMouseEvent* e)
{
    const QRectF a = AreaImagem();
    if (FArrasto == TArrasto::Nenhum || a.isEmpty())
        return;
    // The inverse of the factor in RecorteNaTela: widget pixels to picture pixels.
    const double k = FImagem.width() / a.width();
    const QPointF p = e->position();
    if (FArrasto == TArrasto::Mover) {
        FRecorte = Dentro(FOriginal.translated((p - FInicio) * k));
    } else {
        // The corner follows the pointer; the opposite one stays; 4:3 by the larger side, and no
        // larger than the picture leaves room for on the corner's side.
        const QPointF alvo((p.x() - a.left()) * k, (p.y() - a.top()) * k);
        const bool esquerda = alvo.x() < FFixo.x(), acima = alvo.y() < FFixo.y();
        const double livreX = esquerda ? FFixo.x() : FImagem.width() - FFixo.x();
        const double livreY = acima ? FFixo.y() : FImagem.height() - FFixo.y();
        double w = std::abs(alvo.x() - FFixo.x()), h = std::abs(alvo.y() - FFixo.y());
        // On an 800 x 600 picture with the fixed corner at (200, 150) and the pointer at (500,
        // 450), w and h are both 300; the height asks for a width of 400, the room allows 600, so
        // the crop becomes 400 x 300. The minimum of 32 gives way to the room left, and that room
        // counts as at least 1, so a corner fixed on the edge never yields an empty crop.
        w = std::min(std::max({w, h * 4 / 3, 32.0}), std::max(std::min(livreX, livreY * 4 / 3), 1.0));
        h = w * 3 / 4;
        // Built from the fixed corner towards the pointer, so dragging past that corner flips the
        // crop to its other side.
        FRecorte =
            Dentro(QRectF(esquerda ? FFixo.x() - w : FFixo.x(), acima ? FFixo.y() - h : FFixo.y(), w, h));
    }
    update();
}

void TRecorteGiro::mouseReleaseEvent(QMouseEvent*)
{
    if (FArrasto == TArrasto::Nenhum)
        return;
    FArrasto = TArrasto::Nenhum;
    setCursor(Qt::OpenHandCursor);
    // Sent once, at the end of the drag, because the dialog answers by making the previews of all
    // frames again. A click that changed nothing sends nothing.
    if (FRecorte != FOriginal)
        emit RecorteMudou();
}

// --- The dialog ---

TfrmGiro360::TfrmGiro360(TdmGlobal* Global, const QStringList& Caminhos, const QString& Origem,
                         const Giro360::TDestino& Destino, const QString& Pergunta, QWidget* parent)
    : TDialogoAndamento(parent), FGlobal(Global), FCaminhos(Caminhos), FDestino(Destino), FPergunta(Pergunta)
{
    setObjectName(u"frmGiro360"_s);
    setWindowTitle(Destino.Detalhe > 0 ? u"Substituir os quadros do detalhe 360º"_s
                                       : u"Imagem 360º de arquivos"_s);
    resize(980, 700);
    CriarComponentes();
    lblGiroOrigem->setText(Origem);
}

// Stopped while this class's members still exist; the timer is a child object and is deleted
// later, by the base class.
TfrmGiro360::~TfrmGiro360() { tmrGiro->stop(); }

// Creates the widgets first and connects them at the end, so that no handler runs on a half-built
// dialog.
void TfrmGiro360::CriarComponentes()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(14, 12, 14, 12);
    raiz->setSpacing(8);

    lblGiroOrigem = new QLabel(this);
    lblGiroOrigem->setObjectName(u"lblGiroOrigem"_s);
    QFont f = lblGiroOrigem->font();
    f.setPixelSize(16);
    f.setBold(true);
    lblGiroOrigem->setFont(f);
    lblGiroOrigem->setWordWrap(true);
    // Without an explicit minimum, a long text could keep the dialog from being narrowed.
    lblGiroOrigem->setMinimumWidth(1);
    raiz->addWidget(lblGiroOrigem);

    auto* corpo = new QHBoxLayout;
    corpo->setSpacing(14);
    // Left: the frames turning, as they will be stored.
    auto* esquerda = new QVBoxLayout;
    esquerda->setSpacing(4);
    esquerda->addWidget(new QLabel(u"Giro (como será gravado)"_s, this));
    imgGiro = new TKvImage(this);
    imgGiro->setObjectName(u"imgGiro"_s);
    imgGiro->setMinimumSize(320, 240);
    imgGiro->setStyleSheet(u"background: #F2F2F2; border: 1px solid #C8C8C8;"_s);
    imgGiro->setAttribute(Qt::WA_StyledBackground);
    esquerda->addWidget(imgGiro, 1);
    auto* controles = new QHBoxLayout;
    btGiroPlay = new TKvButton(this);
    btGiroPlay->setObjectName(u"btGiroPlay"_s);
    btGiroPlay->setImage(u"play"_s);
    btGiroPlay->setImageAlign(TKvImageAlign::Center);
    btGiroPlay->setImageSize(24);
    btGiroPlay->setFixedSize(40, 30);
    sldGiro = new QSlider(Qt::Horizontal, this);
    sldGiro->setObjectName(u"sldGiro"_s);
    // Slider values and list rows count from 0; captions and warnings number the frames from 1.
    sldGiro->setRange(0, Giro360::NumQuadros - 1);
    lblGiroQuadro = new QLabel(this);
    lblGiroQuadro->setObjectName(u"lblGiroQuadro"_s);
    lblGiroQuadro->setMinimumWidth(110);
    controles->addWidget(btGiroPlay);
    controles->addWidget(sldGiro, 1);
    controles->addWidget(lblGiroQuadro);
    esquerda->addLayout(controles);
    corpo->addLayout(esquerda, 3);

    // Right: frame 1 with the crop every frame gets.
    auto* direita = new QVBoxLayout;
    direita->setSpacing(4);
    auto* titulo = new QLabel(u"Recorte comum, no quadro 1 (arraste para mover; pelos cantos, para "
                              "mudar o tamanho)"_s,
                              this);
    titulo->setWordWrap(true);
    direita->addWidget(titulo);
    recGiro = new TRecorteGiro(this);
    direita->addWidget(recGiro, 1);
    auto* linhaRecorte = new QHBoxLayout;
    lblRecorte = new QLabel(this);
    lblRecorte->setObjectName(u"lblRecorte"_s);
    lblRecorte->setWordWrap(true);
    lblRecorte->setMinimumWidth(1);
    btRecorteSugerido = new TKvButton(this);
    btRecorteSugerido->setObjectName(u"btRecorteSugerido"_s);
    btRecorteSugerido->setText(u"Recorte sugerido"_s);
    btRecorteSugerido->setFixedSize(140, 30);
    linhaRecorte->addWidget(lblRecorte, 1);
    linhaRecorte->addWidget(btRecorteSugerido);
    direita->addLayout(linhaRecorte);
    corpo->addLayout(direita, 2);
    raiz->addLayout(corpo, 1);

    // The 25 frames in order, those out of step marked.
    lstQuadros = new QListWidget(this);
    lstQuadros->setObjectName(u"lstQuadros"_s);
    lstQuadros->setViewMode(QListView::IconMode);
    lstQuadros->setFlow(QListView::LeftToRight);
    lstQuadros->setWrapping(false);
    lstQuadros->setMovement(QListView::Static);
    lstQuadros->setIconSize(TamanhoIcone);
    lstQuadros->setGridSize(TamanhoIcone + QSize(12, 26));
    // 134 pixels against a grid cell of 110, which leaves 24 for the border and the horizontal
    // scroll bar.
    lstQuadros->setFixedHeight(TamanhoIcone.height() + 50);
    lstQuadros->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstQuadros->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    raiz->addWidget(lstQuadros);
    lblAlertas = new QLabel(this);
    lblAlertas->setObjectName(u"lblAlertas"_s);
    lblAlertas->setWordWrap(true);
    lblAlertas->setMinimumWidth(1);
    lblAlertas->setTextInteractionFlags(Qt::TextSelectableByMouse);
    raiz->addWidget(lblAlertas);

    auto* rodape = new QHBoxLayout;
    auto* progresso = new QVBoxLayout;
    progresso->setSpacing(2);
    prgGiro = new QProgressBar(this);
    prgGiro->setObjectName(u"prgGiro"_s);
    // Not 0 to 0, which Qt shows as a busy bar.
    prgGiro->setRange(0, 1);
    prgGiro->setValue(0);
    prgGiro->setFormat(u"%v de %m"_s);
    lblProgresso = new QLabel(this);
    lblProgresso->setObjectName(u"lblProgresso"_s);
    lblProgresso->setWordWrap(true);
    lblProgresso->setMinimumWidth(1);
    progresso->addWidget(prgGiro);
    progresso->addWidget(lblProgresso);
    rodape->addLayout(progresso, 1);
    btGravar = BotaoRodape(rodape, u"btGravar"_s, u"Gravar"_s, u"ok"_s);
    btCancelar = BotaoRodape(rodape, u"btCancelar"_s, u"Cancelar"_s, u"cancelar"_s);
    // Stays off until Analisar has frames and a crop to store.
    btGravar->setEnabled(false);
    raiz->addLayout(rodape);

    tmrGiro = new QTimer(this);
    tmrGiro->setObjectName(u"tmrGiro"_s);
    // At 80 ms a frame, the 25 frames make one turn in 2 seconds.
    tmrGiro->setInterval(80);
    connect(tmrGiro, &QTimer::timeout, this, [this] {
        // Moves the slider only; its valueChanged draws the frame. After the last one it starts
        // again at 0.
        sldGiro->setValue(sldGiro->value() + 1 > sldGiro->maximum() ? 0 : sldGiro->value() + 1);
    });
    connect(sldGiro, &QSlider::valueChanged, this, [this](int v) { MostrarQuadro(v); });
    connect(btGiroPlay, &TKvButton::OnClick, this, [this] {
        if (tmrGiro->isActive()) {
            tmrGiro->stop();
            btGiroPlay->setImage(u"play"_s);
        } else if (FGiro.Pronto()) {
            tmrGiro->start();
            btGiroPlay->setImage(u"stop"_s);
        }
    });
    connect(lstQuadros, &QListWidget::currentRowChanged, this, [this](int linha) {
        // Clearing the list for a new crop reports row -1. That is no choice of the user's and
        // must not stop the turning.
        if (linha < 0)
            return;
        // Otherwise the next tick would move on from the frame just chosen.
        tmrGiro->stop();
        btGiroPlay->setImage(u"play"_s);
        sldGiro->setValue(linha);
    });
    connect(recGiro, &TRecorteGiro::RecorteMudou, this, [this] {
        // The widget works in frame 1's preview pixels; the crop is kept in its full size.
        const Giro360::TQuadro& q = FGiro.Quadros.first();
        // With frames 4000 pixels wide and a preview of 800, k is 5 and a crop starting at 100 is
        // kept as 500. A first frame exists here, because the widget accepts no drag before
        // Analisar has given it a picture.
        const double k = double(FGiro.Tamanho.width()) / q.Previa.width();
        const QRectF r = recGiro->Recorte();
        setRecorte(QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k));
    });
    connect(btRecorteSugerido, &TKvButton::OnClick, this, [this] {
        if (FGiro.Pronto())
            setRecorte(FGiro.Recorte);
    });
    connect(btGravar, &TKvButton::OnClick, this, [this] {
        // An exception must not leave a slot and pass through Qt's event loop. Gravar deals with
        // TErroBanco from the storing itself; the rest ends here.
        try {
            Gravar();
        } catch (const std::exception& e) {
            FEmAndamento = false;
            Mensagens::Erro(QString::fromUtf8(e.what()), this);
        }
    });
    connect(btCancelar, &TKvButton::OnClick, this, [this] { Cancelar(); });
}

void TfrmGiro360::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The call is queued so that showing the dialog finishes first and the analysis can report its
    // progress in it. A later show finds FAnalisado set and leaves the frames and the crop as they
    // are.
    if (!FAnalisado)
        QMetaObject::invokeMethod(
            this,
            [this] {
                try {
                    Analisar();
                } catch (const std::exception& erro) {
                    FEmAndamento = false;
                    Mensagens::Erro(QString::fromUtf8(erro.what()), this);
                    QDialog::reject();
                }
            },
            Qt::QueuedConnection);
}

// Callbacks for the two long steps, analysis and preparation. Both process events, so the window
// repaints and the cancel button answers meanwhile. Progresso returns false once FCancelar is set,
// which asks the step to stop. They capture this dialog and must not be used after it is gone.
Giro360::TOpcoes TfrmGiro360::Opcoes()
{
    Giro360::TOpcoes o;
    o.Progresso = [this](const QString& etapa, int feitos, int total) {
        prgGiro->setRange(0, total);
        prgGiro->setValue(feitos);
        lblProgresso->setText(u"%1: %2 de %3..."_s.arg(etapa).arg(feitos).arg(total));
        QApplication::processEvents();
        return !FCancelar;
    };
    o.Aguardando = [] { QApplication::processEvents(); };
    return o;
}

void TfrmGiro360::Analisar()
{
    if (FAnalisado)
        return;
    // Set before the work starts, because events are processed during it and another show must not
    // begin a second analysis.
    FAnalisado = true;
    FEmAndamento = true;
    FCancelar = false;
    lblProgresso->setText(u"Lendo os arquivos..."_s);
    FGiro = Giro360::Analisar(Giro360::Entradas(FCaminhos), Opcoes());
    FEmAndamento = false;
    // Tested before Pronto, so that a cancelled analysis closes the dialog without an error
    // message.
    if (FGiro.Cancelado) {
        QDialog::reject();
        return;
    }
    if (!FGiro.Pronto()) {
        lblProgresso->setText(FGiro.Erro);
        // Each entry left out, with why, as galvora-admin spin reports it.
        QStringList recusados;
        for (const Giro360::TArquivo& a : std::as_const(FGiro.Arquivos))
            if (a.Situacao == Giro360::TSituacao::NaoImagem)
                recusados << Giro360::Linha(a);
        QString texto = FGiro.Erro;
        if (!recusados.isEmpty()) {
            // Keeps the message box to a readable height: with 23 refused files it lists 20 and
            // says that there are 3 more.
            constexpr qsizetype Maximo = 20;
            texto += u"\n\nArquivos recusados:\n"_s + recusados.mid(0, Maximo).join(u'\n');
            if (recusados.size() > Maximo)
                texto += u"\n... e mais %1 arquivo(s) recusado(s)."_s.arg(recusados.size() - Maximo);
        }
        Mensagens::Informacao(texto, this);
        QDialog::reject();
        return;
    }
    prgGiro->setValue(0);
    lblProgresso->setText(Giro360::Resumo(FGiro) + u"."_s);
    // The preview, not the full picture, so the widget's crop is in preview pixels and is
    // converted in both directions.
    recGiro->setImagem(FGiro.Quadros.first().Previa);
    setRecorte(FGiro.Recorte);
    btGravar->setEnabled(true);
    tmrGiro->start();
    btGiroPlay->setImage(u"stop"_s);
}

void TfrmGiro360::setRecorte(const QRectF& recorte)
{
    // AtualizarRecorte reads the first frame and divides by the full width, so it must not run
    // before the analysis has succeeded.
    if (!FGiro.Pronto())
        return;
    FRecorte = recorte;
    AtualizarRecorte();
}

void TfrmGiro360::AtualizarRecorte()
{
    const Giro360::TQuadro& q = FGiro.Quadros.first();
    // Full size to preview, the inverse of the conversion in the RecorteMudou handler.
    const double k = double(q.Previa.width()) / FGiro.Tamanho.width();
    recGiro->setRecorte(
        QRectF(FRecorte.left() * k, FRecorte.top() * k, FRecorte.width() * k, FRecorte.height() * k));
    lblRecorte->setText(Giro360::TextoRecorte(FRecorte, FGiro.Tamanho));
    // Checked again for each crop, and before Marcados, which reads FSaltos.
    FSaltos = Giro360::VerificarSaltos(FGiro, FRecorte);
    QList<int> marcados = Marcados();
    lstQuadros->clear();
    for (int k2 = 0; k2 < FGiro.Quadros.size(); ++k2) {
        const bool alerta = marcados.contains(k2 + 1);
        QImage icone = Giro360::PreviaRecortada(FGiro, k2, FRecorte, TamanhoIcone);
        if (alerta) {
            QPainter p(&icone);
            p.setPen(QPen(CorAlerta, 6));
            // The pen is 6 wide and centred on its path, so an inset of 3 keeps the whole line
            // inside the icon.
            p.drawRect(icone.rect().adjusted(3, 3, -3, -3));
        }
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(icone)),
                                         alerta ? u"⚠ %1"_s.arg(k2 + 1) : QString::number(k2 + 1));
        item->setTextAlignment(Qt::AlignCenter);
        if (alerta) {
            item->setForeground(CorAlerta);
            // The search always finds an entry, since alerta is true only for numbers that
            // Marcados took from FSaltos. With several entries for one frame the tooltip shows the
            // first; the label below lists them all.
            item->setToolTip(Giro360::TextoSalto(*std::find_if(
                FSaltos.begin(), FSaltos.end(), [&](const auto& s) { return s.Quadro == k2 + 1; })));
        }
        lstQuadros->addItem(item);
    }
    QStringList textos;
    for (const auto& s : std::as_const(FSaltos))
        textos << Giro360::TextoSalto(s);
    lblAlertas->setStyleSheet(FSaltos.isEmpty() ? u"color: #1B7A3A;"_s : u"color: #B3261E;"_s);
    lblAlertas->setText(FSaltos.isEmpty() ? u"Nenhum quadro fora de sequência."_s
                                          : u"Confira antes de gravar: "_s + textos.join(u"; "_s) + u"."_s);
    // The slider has not moved, so no valueChanged will redraw the large picture with the new
    // crop.
    MostrarQuadro(sldGiro->value());
}

QList<int> TfrmGiro360::Marcados() const
{
    QList<int> r;
    for (const auto& s : FSaltos)
        r << s.Quadro;
    return r;
}

void TfrmGiro360::MostrarQuadro(int i)
{
    // The slider can be moved before the analysis is done, when there is no frame to show.
    if (!FGiro.Pronto() || i < 0 || i >= FGiro.Quadros.size())
        return;
    // Cut again on each call, so it follows the current crop without any stored copy to refresh.
    imgGiro->setBitmap(Giro360::PreviaRecortada(FGiro, i, FRecorte, QSize(800, 600)));
    const bool alerta = Marcados().contains(i + 1);
    lblGiroQuadro->setText(
        u"Quadro %1 de %2%3"_s.arg(i + 1).arg(Giro360::NumQuadros).arg(alerta ? u" ⚠"_s : QString()));
    lblGiroQuadro->setStyleSheet(alerta ? u"color: #B3261E; font-weight: bold;"_s : QString());
}

// Works in two stages: preparing the frames, which can be cancelled, and storing them, which
// cannot. The dialog is accepted only after the storing succeeded.
void TfrmGiro360::Gravar()
{
    // The callbacks process clicks during the long steps, so this handler could otherwise be
    // entered a second time.
    if (FEmAndamento || !FGiro.Pronto())
        return;
    // Asked before anything changes: after a no, the preview goes on turning and the crop is kept.
    if (!FPergunta.isEmpty() && !Mensagens::Pergunta(FPergunta, this))
        return;
    tmrGiro->stop();
    btGiroPlay->setImage(u"play"_s);
    FEmAndamento = true;
    FCancelar = false;
    btGravar->setEnabled(false);
    QList<Imagens::TImagemPreparada> quadros;
    const bool completo = Giro360::Preparar(FGiro, FRecorte, quadros, Opcoes());
    // Nothing has been written at this point, so returning to the dialog is enough.
    if (!completo) {
        FEmAndamento = false;
        btGravar->setEnabled(true);
        prgGiro->setValue(0);
        lblProgresso->setText(u"Gravação cancelada: nada foi gravado."_s);
        return;
    }
    lblProgresso->setText(u"Gravando os 25 quadros..."_s);
    // Lets the caption be painted but holds back clicks and keys, so that nothing the user does
    // comes between preparing and storing.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        FCodigo = Giro360::Gravar(*FGlobal, FDestino, quadros);
    } catch (const TErroBanco& e) {
        // After a database failure the dialog stays open with its frames and crop, and the button
        // is enabled to try again.
        FEmAndamento = false;
        btGravar->setEnabled(true);
        lblProgresso->setText(u"Nada foi gravado."_s);
        ReagirFalhaGravacao(e, this);
        return;
    }
    FEmAndamento = false;
    accept();
}
