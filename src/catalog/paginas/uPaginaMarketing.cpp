// The marketing page: its controls, the item list, selecting and describing an item, importing an
// item's picture and removing an item. The player panel is in uPaginaMarketingVideo.cpp.
#include "uPaginaMarketing.h"

#include "uFalhaGravacao.h"

#include "uDmGLobal.h"
#include "uFormas.h"
#include "uGravarImagem.h"
#include "uImagens.h"
#include "uItemGaleria.h"
#include "uKvButton.h"
#include "uKvImage.h"
#include "uKvPlayer.h"
#include "uLeitorImagem.h"
#include "uMarketing.h"
#include "uAcoes.h"
#include "uResources.h"
#include "uServicos.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoWidget>

using namespace Qt::Literals::StringLiterals;

namespace {
// Shows the marketing items as a column of tiles beside a content area that holds either a picture
// or a video, and lets the user add, describe, fill and remove them. CarregarMarketing rebuilds
// the tiles from the database, and SelecionarMarketing loads one item's content and switches the
// area to its kind. FMarketing owns the order on screen, FSelectedMark is the tile that edits
// apply to, and FVersoes keeps the version last read or written per item code. A failed write goes
// through FalhaGravacao, which reloads the list once the running handler has returned.
const QImage& MarkImagem()
{
    // A function-local static: the resource is loaded at the first call and the same image is
    // returned from then on.
    static const QImage img = LoadBitmapFromResource(u"mark_image"_s);
    return img;
}
const QImage& MarkImagemGrande()
{
    static const QImage img = LoadBitmapFromResource(u"mark_image_gd"_s);
    return img;
}
const QImage& MarkVideo()
{
    static const QImage img = LoadBitmapFromResource(u"video"_s);
    return img;
}

// Two of these must fit side by side in the menu: 85 + 2 + 85 plus margins of 2 on each side makes
// 176, and the 178 wide menu leaves 177 after its left border. Widening a button means widening
// layMarkMenu too.
TKvButton* BotaoMenu(QWidget* pai, const QString& nome, const QString& texto, const QString& imagem)
{
    auto* b = new TKvButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setImage(imagem);
    b->setImageAlign(TKvImageAlign::Left);
    b->setImageSize(16);
    b->setTextAligment(TKvTextAlign::Leading);
    b->setFixedSize(85, 28);
    return b;
}
}  // namespace

TPaginaMarketing::TPaginaMarketing(TAcoes* Acoes, TdmGlobal* Global, QWidget* parent)
    : QWidget(parent), FAcoes(Acoes), FGlobal(Global)
{
    setObjectName(u"paginaMarketing"_s);
    CriarComponentes();
    // Must come before CarregarMarketing: selecting an item calls PararVideo and uses
    // TrackMarkUpdate, and a video item uses MarkMovPlayer, none of which CriarComponentes sets
    // up.
    CriarPlayer();
    // The marketing list does not depend on the selection: read once, item 0 selected.
    CarregarMarketing(0);
}

void TPaginaMarketing::CriarComponentes()
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    // The content area: the picture, the video over it, the empty-list message, the player panel.
    layMarkContent = new QWidget(this);
    layMarkContent->setObjectName(u"layMarkContent"_s);
    l->addWidget(layMarkContent, 1);
    auto* lc = FGradeConteudo = new QGridLayout(layMarkContent);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(0);
    imgMarketing = new TKvImage(layMarkContent);
    imgMarketing->setObjectName(u"imgMarketing"_s);
    // Picture, empty-list message and, later, the video share cell (0, 0). Which one is seen
    // depends on visibility and stacking order.
    lc->addWidget(imgMarketing, 0, 0);
    lblMarketingNenhum = new QLabel(
        u"Nenhum item adicionado, utilize o menu ao lado para inserir conteúdo."_s, layMarkContent);
    lblMarketingNenhum->setObjectName(u"lblMarketingNenhum"_s);
    lblMarketingNenhum->setAlignment(Qt::AlignCenter);
    lblMarketingNenhum->setWordWrap(true);
    // The label lies over the picture, so mouse events have to pass through it for a double click
    // on an empty page to reach imgMarketing and its message.
    lblMarketingNenhum->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont fn = lblMarketingNenhum->font();
    fn.setPointSize(14);
    lblMarketingNenhum->setFont(fn);
    QPalette pn = lblMarketingNenhum->palette();
    pn.setColor(QPalette::WindowText, QColor(0x69, 0x69, 0x69));  // dim grey
    lblMarketingNenhum->setPalette(pn);
    lc->addWidget(lblMarketingNenhum, 0, 0);
    layMarkPlayer = new QWidget(layMarkContent);
    layMarkPlayer->setObjectName(u"layMarkPlayer"_s);
    layMarkPlayer->setFixedHeight(93);
    layMarkPlayer->hide();
    lc->addWidget(layMarkPlayer, 1, 0);
    // The picture row takes all spare height; the player panel below keeps its fixed 93 pixels and
    // gives them back when hidden.
    lc->setRowStretch(0, 1);

    // The menu: header, description, buttons and the item list.
    auto* menu = new TRetangulo(this, QColor(0xFFF8F8FF), QColor(0xFFB7B7B7), 1, Qt::LeftEdge);
    layMarkMenu = menu;
    layMarkMenu->setObjectName(u"layMarkMenu"_s);
    layMarkMenu->setFixedWidth(178);
    l->addWidget(layMarkMenu);
    auto* lm = new QVBoxLayout(layMarkMenu);
    lm->setContentsMargins(1, 0, 0, 0);
    lm->setSpacing(0);
    lblMarketingTitulo = new QLabel(u"Conteúdo"_s, layMarkMenu);
    lblMarketingTitulo->setObjectName(u"lblMarketingTitulo"_s);
    QFont ft = lblMarketingTitulo->font();
    ft.setBold(true);
    ft.setPixelSize(14);
    lblMarketingTitulo->setFont(ft);
    lblMarketingTitulo->setFixedHeight(30);
    lblMarketingTitulo->setContentsMargins(8, 0, 0, 0);
    lblMarketingTitulo->setStyleSheet(
        u"QLabel { background: #E4E9F0; color: #314B6A; border-bottom: 1px solid #B7B7B7; }"_s);
    lm->addWidget(lblMarketingTitulo);
    auto* campos = new QVBoxLayout;
    campos->setContentsMargins(8, 8, 8, 6);
    campos->setSpacing(3);
    auto* rotulo = new QLabel(u"Descrição"_s, layMarkMenu);
    QPalette pr = rotulo->palette();
    pr.setColor(QPalette::WindowText, QColor(0xFF555555));
    rotulo->setPalette(pr);
    campos->addWidget(rotulo);
    edtMarketingDescricao = new QLineEdit(layMarkMenu);
    edtMarketingDescricao->setObjectName(u"edtMarketingDescricao"_s);
    edtMarketingDescricao->setMaxLength(Marketing::MaxDescricao);
    edtMarketingDescricao->setEnabled(false);
    campos->addWidget(edtMarketingDescricao);
    lm->addLayout(campos);
    auto* botoes = new QHBoxLayout;
    botoes->setContentsMargins(2, 2, 2, 4);
    botoes->setSpacing(2);
    btMarketingAdicionar =
        BotaoMenu(layMarkMenu, u"btMarketingAdicionar"_s, u"Adicionar"_s, u"adicionar_pequeno"_s);
    btMarketingExcluir = BotaoMenu(layMarkMenu, u"btMarketingExcluir"_s, u"Remover"_s, u"excluir_pequeno"_s);
    botoes->addWidget(btMarketingAdicionar);
    botoes->addWidget(btMarketingExcluir);
    lm->addLayout(botoes);
    srcMarketing = new QScrollArea(layMarkMenu);
    srcMarketing->setObjectName(u"srcMarketing"_s);
    srcMarketing->setFrameShape(QFrame::NoFrame);
    srcMarketing->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area does not size its content; PosicionarTiles does, and it has to run whenever
    // the viewport or the number of tiles changes.
    srcMarketing->setWidgetResizable(false);
    layMarketing = new QWidget;
    layMarketing->setObjectName(u"layMarketing"_s);
    srcMarketing->setWidget(layMarketing);
    lm->addWidget(srcMarketing, 1);
    // Watches the viewport and not the scroll area, because the width available for tiles also
    // changes when the vertical scroll bar appears or goes. Returning false lets the viewport
    // handle the resize as usual.
    srcMarketing->viewport()->installEventFilter(new TFiltroEventos(this, [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::Resize)
            PosicionarTiles();
        return false;
    }));

    // Only a left double click is consumed; other events go on to the picture control.
    imgMarketing->installEventFilter(new TFiltroEventos(this, [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            imgMarketingDblClick();
            return true;
        }
        return false;
    }));
    // textEdited is emitted for typing and not for setText, so each keystroke is saved while
    // filling the field from code is not.
    connect(edtMarketingDescricao, &QLineEdit::textEdited, this, [this] { edtMarketingDescricaoChange(); });
    connect(btMarketingAdicionar, &TKvButton::OnClick, this, [this] { btMarketingAdicionarClick(); });
    connect(btMarketingExcluir, &TKvButton::OnClick, this, [this] { btMarketingExcluirClick(); });
    FAcoes->Acao(TAcao::acMarketingImagem)->setEnabled(true);
    FAcoes->Acao(TAcao::acMarketingVideo)->setEnabled(true);
    connect(FAcoes->Acao(TAcao::acMarketingImagem), &QAction::triggered, this,
            [this] { InserirMarketing(TDetalheTipo::tpImagem); });
    connect(FAcoes->Acao(TAcao::acMarketingVideo), &QAction::triggered, this,
            [this] { InserirMarketing(TDetalheTipo::tpVideo); });
}

void TPaginaMarketing::ReferenciaSelecionada(TItemGaleria*) {}

void TPaginaMarketing::PadronizacaoSelecionada(TItemGaleria*) {}

// Callers that only want to hide the video test MarkMovControl for null and do not call this,
// since calling it would create the widget.
QVideoWidget* TPaginaMarketing::VideoMarketing()
{
    // Made for the first video: creating a video widget starts Qt's media back-end.
    if (!MarkMovControl) {
        MarkMovControl = new QVideoWidget(imgMarketing->parentWidget());
        MarkMovControl->setObjectName(u"MarkMovControl"_s);
        MarkMovControl->hide();
        FGradeConteudo->addWidget(MarkMovControl, 0, 0);
        // A new child is placed above its siblings, so the video is moved under the empty-list
        // message. The notice label is created afterwards and therefore lies above the video.
        MarkMovControl->stackUnder(lblMarketingNenhum);
        // MarkMovPlayer has to exist by the time the first video item is selected.
        MarkMovPlayer->setVideoOutput(MarkMovControl);
        lblMarkVideoAviso = NovoAvisoVideo(imgMarketing->parentWidget(), u"lblMarkVideoAviso"_s);
        FGradeConteudo->addWidget(lblMarkVideoAviso, 0, 0);
    }
    return MarkMovControl;
}

TDetalheTipo TPaginaMarketing::Tipo(const TItemGaleria* Tile) const
{
    // A null tile, or one without a TDetalheInfo, counts as a picture.
    const auto* info = Tile ? qobject_cast<const TDetalheInfo*>(Tile->Data()) : nullptr;
    return info ? info->Tipo : TDetalheTipo::tpImagem;
}

QString TPaginaMarketing::TituloPadrao(const TItemGaleria* Tile) const
{
    const QString prefixo = Tipo(Tile) == TDetalheTipo::tpVideo ? u"Video "_s : u"Imagem "_s;
    // Numbered by position from 1, so the third tile gives "Imagem 3" or "Video 3". The number
    // follows the current order and is not the item's code.
    return prefixo + QString::number(FMarketing.indexOf(const_cast<TItemGaleria*>(Tile)) + 1);
}

// Fits landscape pictures to a width of 256 and square or portrait ones to a height of 192: 4000 x
// 3000 gives 256 x 192, and 3000 x 4000 gives 144 x 192. An empty size gives 1 x 1.
QSize TPaginaMarketing::TamanhoThumbMarketing(QSize Imagem)
{
    const int w = Imagem.width(), h = Imagem.height();
    if (w <= 0 || h <= 0)
        return QSize(1, 1);
    // The product is computed in 64 bits so large pictures do not overflow, and max() keeps a very
    // flat one, say 4000 x 10, from ending with height 0.
    if (h < w)
        return QSize(256, std::max(1, int(qint64(h) * 256 / w)));
    return QSize(std::max(1, int(qint64(w) * 192 / h)), 192);
}

void TPaginaMarketing::PosicionarTiles()
{
    const int largura = srcMarketing->viewport()->width();
    // Tiles are 4:3 with integer division: a width of 177 gives a height of 132, so the third tile
    // starts at 264.
    const int altura = largura * 900 / 1200;
    for (qsizetype i = 0; i < FMarketing.size(); ++i)
        FMarketing[i]->setGeometry(0, altura * int(i), largura, altura);
    // At least as tall as the viewport, so a short list still fills the column.
    layMarketing->resize(largura,
                         std::max(altura * int(FMarketing.size()), srcMarketing->viewport()->height()));
}

TItemGaleria* TPaginaMarketing::NovoTile(int Codigo, const QString& Titulo, TDetalheTipo Tipo)
{
    auto* t = new TItemGaleria(layMarketing);
    t->setObjectName(u"marketing%1"_s.arg(Codigo));
    t->setTitulo(Titulo);
    t->setKeyValue(QString::number(Codigo));
    t->setBitmapReserva(Tipo == TDetalheTipo::tpVideo ? MarkVideo() : MarkImagem());
    // The kind travels with the tile; Tipo() reads it back from here.
    t->setData(new TDetalheInfo(QString(), Tipo, t));
    t->OnClick = [this](TItemGaleria* Tile) { SelecionarMarketing(Tile, true); };
    // Appended before the layout runs, since PosicionarTiles only places tiles that are in
    // FMarketing.
    FMarketing.append(t);
    PosicionarTiles();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    t->show();
    return t;
}

// Deletes all tiles and builds them again, so no tile pointer taken before the call may be used
// after it. A negative Index selects the first item; one past the end selects nothing.
void TPaginaMarketing::CarregarMarketing(int Index)
{
    // 1.
    if (Index < 0)
        Index = 0;
    // Cleared before the tiles are deleted. Otherwise SelecionarMarketing would find a dangling
    // pointer when the new selection is made below.
    FSelectedMark = nullptr;
    // The list is emptied before its tiles are deleted, so code that runs during the deletion does
    // not meet dead tiles in FMarketing.
    const QList<TItemGaleria*> antigos = FMarketing;
    FMarketing.clear();
    qDeleteAll(antigos);
    // 2.
    for (const Marketing::TItem& item : Marketing::Itens(*FGlobal)) {
        const TDetalheTipo tipo = item.Tipo == u"V"_s ? TDetalheTipo::tpVideo : TDetalheTipo::tpImagem;
        TItemGaleria* t = NovoTile(item.Codigo, item.Descricao, tipo);
        if (!item.Thumb.isEmpty())
            t->setThumbnailData(item.Thumb);
        else
            t->setBitmap(tipo == TDetalheTipo::tpVideo ? MarkVideo() : MarkImagem());
    }
    PosicionarTiles();
    // 3.
    if (Index < FMarketing.size())
        SelecionarMarketing(FMarketing[Index]);
    // 4.
    AtualizarEstadoMarketing();
    // 5.
    if (FMarketing.isEmpty()) {
        {
            const QSignalBlocker b(edtMarketingDescricao);
            edtMarketingDescricao->clear();
        }
        PararVideo();
        TrackMarkUpdate->stop();
        imgMarketing->show();
        layMarkPlayer->hide();
        if (MarkMovControl)
            MarkMovControl->hide();
        imgMarketing->update();
    }
}

bool TPaginaMarketing::MostrarItem(int Codigo)
{
    for (TItemGaleria* t : std::as_const(FMarketing))
        if (t->KeyValue().toInt() == Codigo) {
            // An item already selected is only scrolled into view; selecting it again would stop
            // its video and read the content anew.
            if (t != FSelectedMark)
                SelecionarMarketing(t);
            srcMarketing->ensureWidgetVisible(t, 0, 0);
            return true;
        }
    return false;
}

void TPaginaMarketing::AtualizarEstadoMarketing()
{
    const bool itens = !FMarketing.isEmpty();
    edtMarketingDescricao->setEnabled(itens);
    lblMarketingNenhum->setVisible(!itens);
    // The last picture would otherwise stay behind the empty-list message.
    if (!itens)
        imgMarketing->setBitmap(QImage());
}

// The row is written first because the tile needs the code the database returns; if the insert
// throws, no tile is added. With three items present the new title is "Imagem 4" or "Video 4".
void TPaginaMarketing::InserirMarketing(TDetalheTipo Tipo)
{
    const bool video = Tipo == TDetalheTipo::tpVideo;
    const QString titulo = (video ? u"Video "_s : u"Imagem "_s) + QString::number(FMarketing.size() + 1);
    const int codigo = Marketing::Inserir(*FGlobal, video ? u"V"_s : u"I"_s, titulo);
    TItemGaleria* t = NovoTile(codigo, titulo, Tipo);
    t->setBitmap(video ? MarkVideo() : MarkImagem());
    SelecionarMarketing(t, true);
    lblMarketingNenhum->hide();
    srcMarketing->ensureWidgetVisible(t, 0, 0);
    layMarketing->update();
}

void TPaginaMarketing::btMarketingAdicionarClick()
{
    const QPoint p = btMarketingAdicionar->mapToGlobal(QPoint(0, btMarketingAdicionar->height() + 30));
    FAcoes->Menu(TMenuAcoes::popupMarketing)->popup(p);
}

// Saves the pending description, moves the selection, then reads the item's content and shows it.
// A null tile or one no longer in the list is ignored.
void TPaginaMarketing::SelecionarMarketing(TItemGaleria* Tile, bool Foco)
{
    if (!Tile || !FMarketing.contains(Tile))
        return;
    // 1. The description being typed belongs to the item selected until now.
    if (FSelectedMark && FMarketing.contains(FSelectedMark)) {
        // An empty field is left out: edtMarketingDescricaoChange has stored the default title for
        // it, so the texts differ although nothing is pending. This must precede SetSelectedMark,
        // because the write goes to the tile in FSelectedMark.
        if (edtMarketingDescricao->text() != FSelectedMark->Titulo() &&
            !edtMarketingDescricao->text().isEmpty())
            edtMarketingDescricaoChange();
        // Tested again because the save above may have run error handling.
        if (FSelectedMark)
            FSelectedMark->setSelected(false);
    }
    // 2. and 3.
    SetSelectedMark(Tile);
    Tile->setSelected(true);
    {
        const QSignalBlocker b(edtMarketingDescricao);
        edtMarketingDescricao->setText(Tile->Titulo());
    }
    // 4.
    AtualizarEstadoMarketing();
    if (Foco)
        edtMarketingDescricao->setFocus(Qt::OtherFocusReason);
    // 5. Whatever played before stops and its file is let go.
    PararVideo();
    // 6.
    const int codigo = Tile->KeyValue().toInt();
    const bool video = Tipo(Tile) == TDetalheTipo::tpVideo;
    // Read at each selection, so the tile list holds only thumbnails and titles while the full
    // bytes are loaded for one item at a time.
    const std::optional<Marketing::TConteudo> conteudo = Marketing::Conteudo(*FGlobal, codigo);
    if (video)
        TrackMarkUpdate->start();
    else
        TrackMarkUpdate->stop();
    if (!conteudo) {
        // Removed by someone else since the list was read.
        FalhaGravacao(TErroBanco(Marketing::ItemRemovido, TTipoErroBanco::Removido));
        return;
    }
    // Handed back by the next GravarDescricao for this item, which is how a change made by someone
    // else in between is noticed.
    FVersoes.insert(codigo, conteudo->Versao);
    // The title may have changed since the list was read, so tile and field take the stored one.
    // An empty stored description keeps the title already shown.
    if (!conteudo->Descricao.isEmpty() && conteudo->Descricao != Tile->Titulo()) {
        Tile->setTitulo(conteudo->Descricao);
        const QSignalBlocker b(edtMarketingDescricao);
        edtMarketingDescricao->setText(conteudo->Descricao);
    }
    // 7.
    if (!video) {
        // Kept encoded and decoded at the size it is drawn; bytes that are not a picture show the
        // placeholder.
        bool mostrada = false;
        if (!conteudo->Bytes.isEmpty()) {
            try {
                imgMarketing->setBitmapData(conteudo->Bytes, Tile->Titulo());
                mostrada = true;
            } catch (const EImagemInvalida&) {
            }
        }
        if (!mostrada)
            imgMarketing->setBitmap(MarkImagemGrande());
        imgMarketing->UpdateBitmap();
        imgMarketing->show();
        layMarkPlayer->hide();
        if (MarkMovControl)
            MarkMovControl->hide();
    } else {
        imgMarketing->hide();
        // Creates the video widget if this is the first video shown. An item without bytes yet
        // shows the empty video area and the panel, and nothing is loaded.
        VideoMarketing()->show();
        layMarkPlayer->show();
        if (!conteudo->Bytes.isEmpty())
            MostrarVideo(codigo, conteudo->Bytes, conteudo->Extensao);
    }
}

// Stores the field's text as the selected item's title, with the default title in place of an
// empty one. The tile is renamed only after the write has succeeded, so it does not show a title
// that was not stored.
void TPaginaMarketing::edtMarketingDescricaoChange()
{
    if (!FSelectedMark || !FMarketing.contains(FSelectedMark))
        return;
    const QString texto = edtMarketingDescricao->text().left(Marketing::MaxDescricao);
    const QString titulo = texto.isEmpty() ? TituloPadrao(FSelectedMark) : texto;
    const int codigo = FSelectedMark->KeyValue().toInt();
    try {
        // The known version goes along with the write, and the returned one replaces it, so the
        // next keystroke does not conflict with this one.
        FVersoes.insert(codigo, Marketing::GravarDescricao(*FGlobal, codigo, titulo, FVersoes.value(codigo)));
    } catch (const TErroBanco& e) {
        if (ReagirFalhaGravacao(e, this) != TReacaoFalha::ManterMinha) {
            // The reaction was already asked for above, so false keeps the user from being told
            // twice; only the reload remains.
            FalhaGravacao(e, false);
            return;
        }
        try {
            // The user chose to keep their own text, so the write is repeated without the version
            // read earlier. A second failure is reported and ends in a reload.
            FVersoes.insert(codigo, Marketing::GravarDescricao(*FGlobal, codigo, titulo, QString()));
        } catch (const TErroBanco& outra) {
            FalhaGravacao(outra);
            return;
        }
    }
    FSelectedMark->setTitulo(titulo);
}

void TPaginaMarketing::FalhaGravacao(const TErroBanco& Erro, bool Avisar)
{
    if (Avisar)
        ReagirFalhaGravacao(Erro, this);
    // Taken now, because the reload deletes the tiles. If the selected tile is not in the list,
    // indexOf gives -1, which CarregarMarketing treats as 0.
    const int p = FSelectedMark ? int(FMarketing.indexOf(FSelectedMark)) : 0;
    // Deferred: the edit or tile that called is still running its handler.
    QTimer::singleShot(0, this, [this, p] {
        PararVideo();
        SetSelectedMark(nullptr);
        CarregarMarketing(p);
    });
}

void TPaginaMarketing::imgMarketingDblClick()
{
    if (FMarketing.isEmpty()) {
        Mensagens::Informacao(u"É necessário selecionar um item antes de inserir a imagem."_s, this);
        return;
    }
    TItemGaleria* tile = FSelectedMark;
    // Video items do not take a picture, so a double click does nothing for them.
    if (!tile || Tipo(tile) != TDetalheTipo::tpImagem)
        return;
    const QString arquivo =
        Arquivos::Abrir(u"Arquivos de imagem (*.jpg,*.png,*.bmp,*.jpeg)|*.jpg;*.png;*.bmp;*.jpeg"_s, this, {},
                        TTipoArquivo::Marketing);
    if (arquivo.isEmpty())
        return;
    const QImage img = LerImagem(arquivo);
    // The target size already keeps the proportions, so the scaling can ignore the aspect ratio
    // and hit that size exactly.
    const QImage thumb =
        img.scaled(TamanhoThumbMarketing(img.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const Imagens::TImagemPreparada preparada = Imagens::Preparar(img, thumb);
    try {
        GravarImagem(*FGlobal, TDestinoImagem::Marketing(tile->KeyValue().toInt()), preparada);
    } catch (const TErroBanco& e) {
        FalhaGravacao(e);
        return;
    }
    tile->setThumbnailData(preparada.Thumb);
    // Selecting the same tile again reads the item back, which shows the stored picture and
    // refreshes its entry in FVersoes.
    SelecionarMarketing(tile);
}

void TPaginaMarketing::btMarketingExcluirClick()
{
    TItemGaleria* tile = FSelectedMark;
    if (!tile || !FMarketing.contains(tile))
        return;
    if (!Mensagens::Pergunta(u"Deseja excluir o item \"%1\" ?"_s.arg(tile->Titulo()), this))
        return;
    const int p = int(FMarketing.indexOf(tile));
    // Playback ends before the row is deleted, so the player is not left on a video whose item is
    // gone.
    PararVideo();
    try {
        Marketing::Excluir(*FGlobal, tile->KeyValue().toInt());
    } catch (const TErroBanco& e) {
        FalhaGravacao(e);
        return;
    }
    SetSelectedMark(nullptr);
    // Selects the item before the removed one: removing position 3 selects 2, and removing
    // position 0 passes -1, which becomes the new first item. An emptied list ends in the reset at
    // the end of CarregarMarketing.
    CarregarMarketing(p - 1);
}
