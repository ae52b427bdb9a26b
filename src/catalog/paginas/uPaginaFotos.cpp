// The photos page: its controls, the variant column of the selected reference, the selected
// variant's photo, the variant menu and the reference description memo. The photo intake and the
// picture menu's handlers are in uPaginaFotosImportar.cpp.
#include "uPaginaFotos.h"

#include "uFalhaGravacao.h"
#include <QSignalBlocker>
#include <QTimer>

#include "uCatalogo.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uExcluirPadronizacaoBloqueada.h"
#include "uFormas.h"
#include "uItemGaleria.h"
#include "uKvImage.h"
#include "uLeitorImagem.h"
#include "uAcoes.h"
#include "uSelecao.h"
#include "uResources.h"
#include "uServicos.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// Shows the variants of the selected reference as a column of tiles, with the photo of the
// selected one beside it. TSelecao drives the page: ReferenciaMudou leads to CarregarPadronizacao,
// which rebuilds the tiles and selects the first, and that selection loads the photo. The tiles
// are kept in FPadronList and also handed to TSelecao, so the selection there is emptied before
// they are deleted. Menu actions write through Catalogo, then correct the tile in place or request
// the reference again. The description memo writes on every user edit that changes the text.
const QImage& SemImagemPadronizacao();

namespace {
// CarregarPadronizacao sets this text and acOcultarZivoveroExecute the next one. Both work as the
// hidden mark, because popupPadronPopup only asks whether the message is empty.
const QString MsgOcultaCarga = u"Não exibe no catálogo."_s;
const QString MsgOculta = u"Não exibe no catálogo"_s;
// The prompt is real text inside the memo, recognised by comparing the whole content with it.
const QString PromptDescricao = u"Descrição do produto - Click para digitar"_s;
constexpr int MaxDescricao = 400;  // size of TEXT_PR

// Compares pixels, not storage: both images are brought to one format first, since QImage treats
// different formats as different. The size test comes first and avoids converting images that
// cannot match.
bool MesmaImagem(const QImage& a, const QImage& b)
{
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// The decorative square of rectInfo, turned by 45 degrees.
class TLosango : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // With the origin at the centre, the rotation turns the square in place instead of
        // swinging it around the widget's corner.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(45);
        // A 60 x 60 widget gives a side of 40, whose diagonal of about 57 still fits once turned.
        const double lado = std::min(width(), height()) / 1.5;
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(QColor(0xFFDBDBDB));
        p.drawRect(QRectF(-lado / 2, -lado / 2, lado, lado));
    }
};
}

// The full-size placeholder photo, decoded once.
const QImage& SemImagemPadronizacao()
{
    static const QImage img = LoadBitmapFromResource(u"semimagem"_s);
    return img;
}

TPaginaFotos::TPaginaFotos(TSelecao* Selecao, TAcoes* Acoes, TdmGlobal* Global, TdmExterno* Externo,
                           QWidget* parent)
    : QWidget(parent), FSelecao(Selecao), FAcoes(Acoes), FGlobal(Global), FExterno(Externo)
{
    setObjectName(u"paginaFotos"_s);
    // The controls come before the menus, which install filters and menu policies on them, and
    // both come before the connection, whose slot writes to the controls.
    CriarComponentes();
    CriarMenus();
    connect(FSelecao, &TSelecao::ReferenciaMudou, this, &TPaginaFotos::ReferenciaSelecionada);
}

void TPaginaFotos::CriarComponentes()
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    auto* info = new TRetangulo(this, QColor(0xFFEDEDED), QColor(0xFFB7B7B7), 1, Qt::BottomEdge);
    rectInfo = info;
    rectInfo->setObjectName(u"rectInfo"_s);
    rectInfo->setFixedHeight(60);
    auto* linhaInfo = new QHBoxLayout;
    linhaInfo->setContentsMargins(1, 0, 0, 5);
    linhaInfo->addWidget(rectInfo);
    l->addLayout(linhaInfo);

    lblReferencia = new QLabel(rectInfo);
    lblReferencia->setObjectName(u"lblReferencia"_s);
    lblReferencia->move(8, 1);
    lblReferencia->setWordWrap(false);
    QFont f = lblReferencia->font();
    f.setPixelSize(16);
    lblReferencia->setFont(f);

    Rectangle13 = new TLosango(rectInfo);
    Rectangle13->setObjectName(u"Rectangle13"_s);
    // The square starts 40 from the right edge but is 60 wide, so its last 20 pixels are clipped:
    // with a width of 960 it covers 920 to 980.
    info->OnResize = [this] { Rectangle13->setGeometry(rectInfo->width() - 40, 0, 60, 60); };

    edtRefDescricao = new QPlainTextEdit(rectInfo);
    edtRefDescricao->setObjectName(u"edtRefDescricao"_s);
    edtRefDescricao->setGeometry(8, 24, 953, 29);
    edtRefDescricao->setFrameShape(QFrame::NoFrame);
    edtRefDescricao->setStyleSheet(u"QPlainTextEdit { background: transparent; }"_s);
    edtRefDescricao->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edtRefDescricao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edtRefDescricao->setReadOnly(false);
    edtRefDescricao->installEventFilter(new TFiltroEventos(this, [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::FocusIn)
            edtRefDescricaoEnter();
        else if (e->type() == QEvent::FocusOut)
            edtRefDescricaoExit();
        // The event is only observed; returning true would keep the memo from handling its own
        // focus changes.
        return false;
    }));
    // Showing a text (setPlainText) runs with the undo history switched off; what the user types,
    // pastes, cuts, drops or undoes runs with it on.
    connect(edtRefDescricao, &QPlainTextEdit::textChanged, this, [this] {
        if (edtRefDescricao->document()->isUndoRedoEnabled())
            edtRefDescricaoChangeTracking();
    });

    auto* corpo = new QHBoxLayout;
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(0);
    imagemProduto = new TKvImage(this);
    imagemProduto->setObjectName(u"imagemProduto"_s);
    imagemProduto->setBitmap(SemImagemPadronizacao());
    corpo->addWidget(imagemProduto, 1);
    srcPadron = new QScrollArea(this);
    srcPadron->setObjectName(u"srcPadron"_s);
    srcPadron->setFixedWidth(120);
    srcPadron->setFrameShape(QFrame::NoFrame);
    srcPadron->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layPadron = new QWidget;
    layPadron->setObjectName(u"layPadron"_s);
    auto* lay = new QVBoxLayout(layPadron);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // Keeps a few tiles together at the top instead of spreading them over the column.
    lay->setAlignment(Qt::AlignTop);
    // The scroll area takes ownership of layPadron, which was created without a parent.
    srcPadron->setWidget(layPadron);
    srcPadron->setWidgetResizable(true);
    corpo->addWidget(srcPadron);
    l->addLayout(corpo, 1);
}

void TPaginaFotos::CriarMenus()
{
    auto g = [this](TAcao a) { return FAcoes->Acao(a); };
    popupPadron = new QMenu(this);
    popupPadron->setObjectName(u"popupPadron"_s);
    // The actions come from FAcoes and the menu only lists them. What they do is connected at the
    // end of this method.
    for (QAction* a : {g(TAcao::acRemoverImagem), g(TAcao::acOcultarZivovero), g(TAcao::acExibirZivovero),
                       g(TAcao::acImportarPadronizacoes), g(TAcao::acCopiarImagemPadronizacao),
                       g(TAcao::acExcluirPadronizacoesBloqueadas), g(TAcao::acImportarPasta)})
        popupPadron->addAction(a);

    popupImagem = new QMenu(this);
    popupImagem->setObjectName(u"popupImagem"_s);
    mnuImportar = popupImagem->addAction(u"Abrir"_s);
    mnuImportar->setObjectName(u"mnuImportar"_s);
    mnuSalvarImagem = popupImagem->addAction(u"Salvar"_s);
    mnuSalvarImagem->setObjectName(u"mnuSalvarImagem"_s);
    popupImagem->addSeparator();
    mnuCopiar = popupImagem->addAction(u"Copiar"_s);
    mnuCopiar->setObjectName(u"mnuCopiar"_s);
    mnuColar = popupImagem->addAction(u"Colar"_s);
    mnuColar->setObjectName(u"mnuColar"_s);
    connect(mnuImportar, &QAction::triggered, this, [this] { mnuImportarClick(); });
    connect(mnuSalvarImagem, &QAction::triggered, this, [this] { mnuSalvarImagemClick(); });
    connect(mnuCopiar, &QAction::triggered, this, [this] { mnuCopiarClick(); });
    connect(mnuColar, &QAction::triggered, this, [this] { mnuColarClick(); });

    // Double click and context menu of the photo area.
    imagemProduto->installEventFilter(new TFiltroEventos(this, [this](QObject* o, QEvent* e) {
        auto* alvo = qobject_cast<QWidget*>(o);
        if (e->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            imagemProdutoDblClick(o);
            return true;
        }
        if (e->type() == QEvent::ContextMenu && alvo) {
            // The menu's state is brought up to date before it opens.
            popupImagemPopup(alvo);
            popupImagem->popup(static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        }
        return false;
    }));

    // The variant menu on the empty part of the column (tiles open it themselves).
    for (QWidget* w : {static_cast<QWidget*>(srcPadron), layPadron}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& p) {
            // No tile was hit, and null hides the actions that need one.
            popupPadronPopup(nullptr);
            popupPadron->popup(w->mapToGlobal(p));
        });
    }

    connect(g(TAcao::acRemoverImagem), &QAction::triggered, this, [this] { acRemoverImagemExecute(); });
    // Hiding and showing share one handler, which tells them apart by the action passed to it.
    connect(g(TAcao::acOcultarZivovero), &QAction::triggered, this,
            [this] { acOcultarZivoveroExecute(FAcoes->Acao(TAcao::acOcultarZivovero)); });
    connect(g(TAcao::acExibirZivovero), &QAction::triggered, this,
            [this] { acOcultarZivoveroExecute(FAcoes->Acao(TAcao::acExibirZivovero)); });
    connect(g(TAcao::acCopiarImagemPadronizacao), &QAction::triggered, this,
            [this] { acCopiarImagemPadronizacaoExecute(); });
    connect(g(TAcao::acImportarPadronizacoes), &QAction::triggered, this,
            [this] { acImportarPadronizacoesExecute(); });
    connect(g(TAcao::acExcluirPadronizacoesBloqueadas), &QAction::triggered, this,
            [this] { acExcluirPadronizacoesBloqueadasExecute(); });
    connect(g(TAcao::acImportarPasta), &QAction::triggered, this, [this] { acImportarPastaExecute(); });
    setAcceptDrops(true);
}

void TPaginaFotos::ReferenciaSelecionada(TItemGaleria* Referencia)
{
    if (!Referencia) {
        // The load also runs without a reference, because it is what removes the old tiles and
        // clears the selection.
        CarregarPadronizacao(QString());
        lblReferencia->clear();
        edtRefDescricao->setPlainText(QString());
        return;
    }
    // Set before the load on purpose: selecting the first variant replaces this title with the
    // longer label. Only a reference without variants keeps it.
    lblReferencia->setText(Referencia->Titulo());
    lblReferencia->adjustSize();
    CarregarPadronizacao(Referencia->Reference());
    edtRefDescricao->setPlainText(Referencia->Text().isEmpty() ? PromptDescricao : Referencia->Text());
}

// Replaces the whole column: lets go of the old tiles, reads the variants and their colours,
// builds one tile per variant and selects the first.
void TPaginaFotos::CarregarPadronizacao(const QString& Referencia)
{
    // TSelecao must let go of the old tile before it is deleted below.
    FSelecao->setPadronizacao(nullptr);
    imagemProduto->setBitmap(SemImagemPadronizacao());
    // Has to be checked while FPadronList still holds the old tiles. After the clear nothing would
    // match, and FPopupItem would point to a deleted tile.
    if (FPadronList.contains(FPopupItem))
        FPopupItem = nullptr;
    // The copy lets both lists be emptied before the tiles die, so code that reacts to the change
    // finds none of them.
    const QList<TItemGaleria*> antigos = FPadronList;
    FPadronList.clear();
    FSelecao->setPadronizacoes({});
    qDeleteAll(antigos);

    const QList<Catalogo::TPadronizacaoFoto> padronizacoes =
        Catalogo::PadronizacoesDoProduto(*FGlobal, Referencia);
    FPadronList.reserve(padronizacoes.size());
    // The variants' colour descriptions from the ERP, in one query.
    QHash<QString, QString> cores;
    if (!padronizacoes.isEmpty()) {
        TKvQuery c = Catalogo::CoresPadronizacoesERP(*FExterno);
        c.SetParam(u"PRODUTO"_s, Referencia);
        c.Open();
        for (c.First(); !c.Eof(); c.Next()) {
            const QString padron = c.AsString(u"PADRONIZ_PP"_s);
            // When the ERP returns a variant more than once, the first row's description is kept.
            if (!cores.contains(padron))
                cores.insert(padron, c.AsString(u"DESC_PP"_s));
        }
    }
    auto* lay = static_cast<QVBoxLayout*>(layPadron->layout());
    const QImage& semImagem = ThumbSemImagem();
    int n = 0;
    for (const Catalogo::TPadronizacaoFoto& linha : padronizacoes) {
        const QString& padron = linha.Padronizacao;
        auto* item = new TItemGaleria(layPadron);
        item->setFixedHeight(100);
        // A variant without an ERP row gets an empty title.
        item->setTitulo(cores.value(padron));
        item->OnClick = [this](TItemGaleria* t) { SelecionarPadronizacao(t); };
        item->setReference(Referencia);
        item->setKeyValue(padron);
        item->setContextMenuPolicy(Qt::CustomContextMenu);
        // The connection ends when the tile is destroyed, so the captured item is valid whenever
        // this runs.
        connect(item, &QWidget::customContextMenuRequested, this, [this, item](const QPoint& p) {
            popupPadronPopup(item);
            popupPadron->popup(item->mapToGlobal(p));
        });
        item->setMsg(linha.Oculta ? MsgOcultaCarga : QString());
        item->setBitmapReserva(semImagem);
        // Without a stored thumbnail the tile gets the very image that popupPadronPopup compares
        // with to decide whether there is a photo to copy.
        if (!linha.Thumb)
            item->setBitmap(semImagem);
        else
            item->setThumbnailData(*linha.Thumb);
        lay->insertWidget(n, item);
        item->show();
        FPadronList.append(item);
        // The first tile is selected as soon as it exists, while the list in TSelecao is still
        // empty. Whatever reacts to that selection cannot count on the complete list yet.
        if (n == 0)
            SelecionarPadronizacao(item);
        ++n;
    }
    FSelecao->setPadronizacoes(FPadronList);
}

// Marks the tile, writes the label, shows the photo and finally announces the selection. A caller
// that already has the picture passes it as Foto, which saves the database read. Item must not be
// null.
void TPaginaFotos::SelecionarPadronizacao(TItemGaleria* Item, std::optional<QImage> Foto)
{
    // Whatever happens while reading the photo, the selection (and what follows it) changes.
    struct TFinalmente {
        // The destructor announces the selection on every way out, including an exception from the
        // photo read. On the normal way the photo is already on screen by then. noexcept(false)
        // lets an exception from setPadronizacao reach the caller; a destructor is noexcept by
        // default and would end the program.
        TSelecao* s;
        TItemGaleria* item;
        ~TFinalmente() noexcept(false) { s->setPadronizacao(item); }
    } finalmente{FSelecao, Item};

    TItemGaleria* anterior = FSelecao->Padronizacao();
    // FSelecao still returns the previous tile here, because the new one is announced only on
    // leaving. Selecting the same tile again skips the unmarking.
    if (anterior && anterior != Item)
        anterior->setSelected(false);
    Item->setSelected(true);
    const TItemGaleria* ref = FSelecao->Referencia();
    const QString referencia = ref ? ref->Reference() : Item->Reference();
    // Reference 1020, variant 03 and colour Azul read "1020 / 03 - Azul".
    lblReferencia->setText(referencia + u" / "_s + Item->KeyValue() + u" - "_s + Item->Titulo());
    lblReferencia->adjustSize();

    // With Foto given the bytes stay empty, so the decoding below is skipped and the given picture
    // stands.
    const QByteArray dados =
        Foto ? QByteArray() : Catalogo::FotoPadronizacao(*FGlobal, Item->Reference(), Item->KeyValue());
    // Bytes another program stored that are not a whole picture show the placeholder.
    QImage foto = Foto ? std::move(*Foto) : QImage();
    if (!dados.isEmpty()) {
        try {
            foto = LerImagemDeDados(dados, u"foto da padronização"_s);
        } catch (const EImagemInvalida&) {
        }
    }
    // Covers a variant without a photo, bytes that could not be decoded and a null picture passed
    // as Foto.
    if (foto.isNull())
        imagemProduto->setBitmap(SemImagemPadronizacao());
    else
        imagemProduto->setBitmap(std::move(foto));
}

void TPaginaFotos::AtualizarPadronizacoes()
{
    // Goes through TSelecao instead of calling CarregarPadronizacao, so the reload takes the same
    // path as a selection.
    if (TItemGaleria* ref = FSelecao->Referencia())
        FSelecao->PedirReferencia(ref);
}

// Must run before the menu opens: it records the tile in FPopupItem, which the remove, hide and
// show handlers read later, and decides which actions appear. Item is null for the empty part of
// the column.
void TPaginaFotos::popupPadronPopup(TItemGaleria* Item)
{
    auto g = [this](TAcao a) { return FAcoes->Acao(a); };
    FPopupItem = Item;
    auto mostrar = [](QAction* a, bool v) {
        a->setVisible(v);
        a->setEnabled(v);
    };
    mostrar(g(TAcao::acRemoverImagem), Item != nullptr);
    // A tile's message is empty while the variant is shown in the catalogue, so exactly one of
    // these two actions appears for a tile.
    mostrar(g(TAcao::acOcultarZivovero), Item && Item->Msg().isEmpty());
    mostrar(g(TAcao::acExibirZivovero), Item && !Item->Msg().isEmpty());
    mostrar(g(TAcao::acImportarPadronizacoes), true);
    bool temFoto = false;
    // Copying starts from the selected variant, not from the tile under the mouse, so its photo is
    // the one tested.
    if (TItemGaleria* pad = FSelecao->Padronizacao()) {
        const QImage thumb = pad->Bitmap();
        // A thumbnail equal to the placeholder counts as no photo.
        temFoto = !thumb.isNull() && !MesmaImagem(thumb, ThumbSemImagem());
    }
    mostrar(g(TAcao::acCopiarImagemPadronizacao), temFoto);
    mostrar(g(TAcao::acExcluirPadronizacoesBloqueadas), true);
    mostrar(g(TAcao::acImportarPasta), true);
}

void TPaginaFotos::acRemoverImagemExecute()
{
    TItemGaleria* item = FPopupItem;
    // contains compares addresses without touching the tile, so the test works whatever FPopupItem
    // points to.
    if (!item || !FPadronList.contains(item))
        return;
    if (!Mensagens::Pergunta(u"Deseja apagar a imagem dessa padronização?"_s, this))
        return;
    // On failure the user has already been told, and the tile keeps its picture.
    if (!GravarNaPadronizacao(
            [&] { Catalogo::RemoverFotoPadronizacao(*FGlobal, item->Reference(), item->KeyValue()); }))
        return;
    const QImage& semImagem = ThumbSemImagem();
    item->setBitmap(semImagem);
    TItemGaleria* ref = FSelecao->Referencia();
    // The reference's own tile mirrors its first variant, so it changes only when that variant
    // lost the photo and the reference is still the selected one.
    if (item == FPadronList.first() && ref && ref->Reference() == item->Reference())
        ref->setBitmap(semImagem);
    // Selecting it again reads the photo anew, which replaces the large picture with the
    // placeholder.
    if (item == FSelecao->Padronizacao())
        SelecionarPadronizacao(item);
}

void TPaginaFotos::acOcultarZivoveroExecute(QObject* Sender)
{
    TItemGaleria* item = FPopupItem;
    if (!item || !FPadronList.contains(item))
        return;
    // Any sender other than the hide action means show.
    const bool ocultar = Sender == FAcoes->Acao(TAcao::acOcultarZivovero);
    // The last argument says whether to show the variant, hence the negation.
    if (!GravarNaPadronizacao(
            [&] { Catalogo::ExibirPadronizacao(*FGlobal, item->Reference(), item->KeyValue(), !ocultar); }))
        return;
    // The message is also the state the menu reads, so the next popup offers the opposite action.
    item->setMsg(ocultar ? MsgOculta : QString());
}

void TPaginaFotos::acCopiarImagemPadronizacaoExecute()
{
    TItemGaleria* pad = FSelecao->Padronizacao();
    if (!pad)
        return;
    if (!Mensagens::Pergunta(u"As padronizações sem imagem ficarão com a mesma foto da padronização "
                             "selecionada, deseja copiar?"_s,
                             this))
        return;
    CopiarImagemPadron(pad->Reference(), pad->KeyValue());
    // Several variants may have received the photo, so the whole column is read again instead of
    // one tile being corrected.
    AtualizarPadronizacoes();
}

void TPaginaFotos::CopiarImagemPadron(const QString& Produto, const QString& Padron)
{
    Catalogo::CopiarFotoPadronizacao(*FGlobal, Produto, Padron);
}

void TPaginaFotos::acImportarPadronizacoesExecute()
{
    TItemGaleria* ref = FSelecao->Referencia();
    if (!ref)
        return;
    const QString codigo = ref->Reference();
    // Only the ERP's variant codes are passed on; the colours are read when the reloaded reference
    // rebuilds its tiles.
    QStringList erp;
    for (const TPadroniz& p : FExterno->Padronizacoes(codigo))
        erp.append(p.Codigo);
    Catalogo::ImportarPadronizacoes(*FGlobal, codigo, erp);
    FSelecao->PedirReferencia(ref);
}

void TPaginaFotos::acExcluirPadronizacoesBloqueadasExecute()
{
    TfrmExcluirPadronizacaoBloqueada janela(FGlobal, FExterno, window());
    // Connected before Executar, so that deletions made while the window is open refresh the
    // column. The window lives on the stack, and the connection ends with it.
    connect(&janela, &TfrmExcluirPadronizacaoBloqueada::PadronizacoesExcluidas, this,
            [this] { AtualizarPadronizacoes(); });
    janela.Executar();
}

void TPaginaFotos::edtRefDescricaoEnter()
{
    // Clears the prompt so that typing starts in an empty memo. Like every setPlainText here it
    // does not reach the change tracking, so nothing is stored.
    if (edtRefDescricao->toPlainText() == PromptDescricao)
        edtRefDescricao->setPlainText(QString());
}

void TPaginaFotos::edtRefDescricaoExit()
{
    // A memo left empty shows the prompt again, while the stored description stays empty.
    if (edtRefDescricao->toPlainText().isEmpty())
        edtRefDescricao->setPlainText(PromptDescricao);
}

// Stores the description after each user edit. ref->Text() is the last text known to be stored: it
// decides whether there is anything to write and goes along with the write. It moves on only after
// a successful write or a fresh read.
void TPaginaFotos::edtRefDescricaoChangeTracking()
{
    QString texto = edtRefDescricao->toPlainText();
    // The limit counts UTF-16 units: 405 of them are cut to the first 400. setPlainText puts the
    // cursor at the start, so it is moved to the end for the user to go on typing.
    if (texto.size() > MaxDescricao) {
        texto.truncate(MaxDescricao);
        edtRefDescricao->setPlainText(texto);
        edtRefDescricao->moveCursor(QTextCursor::End);
    }
    TItemGaleria* ref = FSelecao->Referencia();
    // Also ends here when cutting the text gave back what is already stored, such as one more
    // character typed after the 400th.
    if (!ref || texto == ref->Text())
        return;
    try {
        Catalogo::GravarDescricaoProduto(*FGlobal, ref->Reference(), texto, ref->Text());
    } catch (const TErroBanco& e) {
        const TReacaoFalha reacao = ReagirFalhaGravacao(e, this);
        try {
            if (reacao == TReacaoFalha::ManterMinha) {
                // The user chose to keep their own text, so this write leaves out the previously
                // known one.
                Catalogo::GravarDescricaoProduto(*FGlobal, ref->Reference(), texto);
            } else {
                // The edit shows what is stored (the other person's text, or nothing for a product gone).
                const QString guardado =
                    Catalogo::DescricaoProduto(*FGlobal, ref->Reference()).value_or(QString());
                // The tile takes over the stored text, so the next edit is compared with what is
                // really there.
                ref->setText(guardado);
                const QSignalBlocker b(edtRefDescricao);
                // With the focus in the memo an empty text stays empty, because
                // edtRefDescricaoEnter has already run and would not remove the prompt.
                edtRefDescricao->setPlainText(
                    guardado.isEmpty() && !edtRefDescricao->hasFocus() ? PromptDescricao : guardado);
                return;
            }
        } catch (const TErroBanco& outra) {
            Mensagens::Erro(outra.Mensagem(), this);
            // ref keeps its old text, so the next edit still differs from it and tries to write
            // again.
            return;
        }
    }
    // Reached after the first write or the retry succeeded.
    ref->setText(texto);
}

// Runs one write for a variant and returns whether it succeeded, so that callers touch their tiles
// only after true. Database errors are handled here; other exceptions pass through to the caller.
bool TPaginaFotos::GravarNaPadronizacao(const std::function<void()>& Gravar)
{
    try {
        Gravar();
        return true;
    } catch (const TErroBanco& e) {
        // The returned reaction is not used: a failed write is not repeated here, whatever the
        // user chose.
        ReagirFalhaGravacao(e, this);
        // The variant's tiles show what is stored: read the reference again once the caller returned.
        if (e.Tipo() == TTipoErroBanco::Removido)
            QTimer::singleShot(0, FSelecao, [s = FSelecao] { s->RecarregarReferencia(); });
        return false;
    }
}
