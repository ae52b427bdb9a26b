// The detail list of the details page: loading, selecting, adding, describing, choosing who sees a
// detail, removing, and the picture intake of imgDetalhe.
#include "uCatalogoDetalhes.h"
#include "uDmGLobal.h"
#include "uAjusteImagem.h"
#include "uFalhaGravacao.h"
#include "uGravarImagem.h"
#include "uImagens.h"
#include "uInformativos.h"
#include "uItemGaleria.h"
#include "uKvButton.h"
#include "uKvImage.h"
#include "uKvLayoutManager.h"
#include "uKvPlayer.h"
#include "uLeitorImagem.h"
#include "uPaginaDetalhes.h"
#include "uPainelInformativos.h"
#include "uPlayer360.h"
#include "uFrame360.h"
#include "uAcoes.h"
#include "uSelecao.h"
#include "uResources.h"
#include "uServicos.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPointer>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <QTimer>
#include <QVideoWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each picture is loaded from the resources once per name and then kept for the life of the
// program. The result refers into the hash, where a later insertion can move entries, so use or
// copy it before asking for another name.
const QImage& Imagem(const QString& nome)
{
    static QHash<QString, QImage> cache;
    auto it = cache.find(nome);
    if (it == cache.end())
        it = cache.insert(nome, LoadBitmapFromResource(nome));
    return *it;
}

// The letter stored for a kind; CarregarDetalhes turns it back with TipoDetalhe. Image is the
// default branch, so a kind added to the enum is stored as "I" until it gets a case here.
QString CodigoTipo(TDetalheTipo Tipo)
{
    switch (Tipo) {
    case TDetalheTipo::tpVideo:
        return u"V"_s;
    case TDetalheTipo::tp360:
        return u"3"_s;
    default:
        return u"I"_s;
    }
}

// Layout updates of a widget suspended for a scope (also when it is left by an error).
struct TSemAtualizar {
    QWidget* w;
    explicit TSemAtualizar(QWidget* a) : w(a) { w->setUpdatesEnabled(false); }
    // Updates are switched on outright, not put back to what they were, so with nested scopes on
    // one widget the inner one ends the suspension.
    ~TSemAtualizar() { w->setUpdatesEnabled(true); }
};

}  // namespace

// Null covers both a null tile and a tile whose data is no TDetalheInfo, so callers need just one
// test.
TDetalheInfo* TPaginaDetalhes::Info(const TItemGaleria* Tile) const
{
    return Tile ? qobject_cast<TDetalheInfo*>(Tile->Data()) : nullptr;
}

// Builds a tile and appends it to FDetalhes without selecting it. The list's content widget owns
// the tile, and the tile takes ownership of Info, so deleting a tile frees both.
TItemGaleria* TPaginaDetalhes::NovoTile(int Codigo, const QString& Titulo, TDetalheInfo* Info)
{
    // Before the first layout the viewport has no useful width; the scroll area's own width less
    // the scroll bar then stands in for it.
    const int largura = srcDetalhe->viewport()->width() > 20
                            ? srcDetalhe->viewport()->width()
                            : srcDetalhe->width() - srcDetalhe->verticalScrollBar()->sizeHint().width();
    // Tiles keep a 4:3 shape: a width of 400 gives a height of 300. The third tile then sits at y
    // = 600 and the content grows to 900.
    const int altura = largura * 900 / 1200;
    auto* tile = new TItemGaleria(layDetalheLista);
    tile->setObjectName(u"detalhe%1"_s.arg(Codigo));
    // The tile is not in FDetalhes yet, so the size is its own index. Appending before this line
    // would leave a gap of one tile.
    tile->setGeometry(0, altura * int(FDetalhes.size()), largura, altura);
    tile->setTitulo(Titulo);
    tile->setKeyValue(QString::number(Codigo));
    Info->setParent(tile);
    tile->setData(Info);
    tile->setBitmapReserva(Imagem(u"detalhe_thumb"_s));
    // A click passes Foco as true, which moves the cursor to the description; selections made by
    // the page leave it out.
    tile->OnClick = [this](TItemGaleria* t) { SelecionarDetalhe(t, true); };
    FDetalhes.append(tile);
    layDetalheLista->setFixedSize(largura, altura * int(FDetalhes.size()));
    tile->show();
    return tile;
}

// Drops the old selection and tiles, reads the variant's rows and makes a tile for each. Pointers
// to earlier tiles are dead afterwards, so callers take codes and positions beforehand.
void TPaginaDetalhes::CarregarDetalhes(int Index)
{
    src360->hide();
    TSemAtualizar suspenso(srcDetalhe);
    Player360->Esquecer();
    if (Index < 0)
        Index = 0;
    // Must come before the tiles are deleted: SetSelectedDetail still reads the old tile's data to
    // learn whether a video has to be released.
    SetSelectedDetail(nullptr);
    LimparInformativos();
    // FDetalhes is emptied before the tiles are destroyed, so code that runs during the deletion
    // finds no dead pointers in it.
    const QList<TItemGaleria*> antigos = FDetalhes;
    FDetalhes.clear();
    qDeleteAll(antigos);
    layDetalheLista->setFixedSize(srcDetalhe->viewport()->width(), 0);

    // The destructor brings the editing controls in line with the list on each way out: no
    // variant, a failed query or a full load. Being declared after suspenso, it runs while updates
    // are still off.
    struct TFinalmente {
        TPaginaDetalhes* p;
        ~TFinalmente() { p->AtualizarEstadoDetalhes(); }
    } finalmente{this};

    TItemGaleria* pad = FSelecao->Padronizacao();
    if (!pad)
        return;
    // These rows fill the tiles; the picture or video itself is read by SelecionarDetalhe when a
    // detail is selected.
    const QList<Catalogo::TDetalheLinha> linhas =
        Catalogo::ListarDetalhes(*FGlobal, pad->Reference(), pad->KeyValue());
    for (const Catalogo::TDetalheLinha& l : linhas) {
        const TDetalheTipo tipo = TipoDetalhe(l.Tipo);
        TItemGaleria* tile = NovoTile(l.Codigo, l.Descricao, new TDetalheInfo(l.Exibir, tipo, nullptr));
        // A 360 detail shows its frame 1; the turning arrows until that frame holds a picture.
        if (tipo == TDetalheTipo::tp360 && l.Thumb.isEmpty())
            tile->setBitmap(Imagem(u"rotate"_s));
        else if (l.Thumb.isEmpty())
            tile->setBitmap(Imagem(u"detalhe_thumb"_s));
        else
            tile->setThumbnailData(l.Thumb);
    }
    // An Index past the end selects nothing: with 3 details, 0 to 2 select and 3 does not. A
    // negative one has become 0 above.
    if (Index < FDetalhes.size())
        SelecionarDetalhe(FDetalhes.at(Index));
}

bool TPaginaDetalhes::MostrarDetalhe(int Codigo, int Informativo)
{
    const QString chave = QString::number(Codigo);
    for (TItemGaleria* t : std::as_const(FDetalhes))
        if (t->KeyValue() == chave) {
            // A detail already selected gets just its panel arrangement again, without another
            // read of its media.
            if (t != FSelectedDetail)
                SelecionarDetalhe(t);
            else
                CarregarLayoutDetalhe();
            // Comes after the selection, because selecting the detail is what loads the callouts
            // to choose from.
            if (Informativo > 0)
                PainelInformativos->SelecionarInformativo(Informativo);
            // Leaving the loop here is needed: SelecionarDetalhe can rebuild FDetalhes when the
            // row turns out to be gone, and the iteration must not go on over the changed list.
            return true;
        }
    return false;
}

void TPaginaDetalhes::AtualizarEstadoDetalhes()
{
    const bool tem = !FDetalhes.isEmpty();
    edtDetalheDescricao->setEnabled(tem);
    cbDetalheExibir->setEnabled(tem);
    if (!tem) {
        edtDetalheDescricao->clear();
        {
            // Emptying the box is not a choice, so its change signal is held back.
            const QSignalBlocker b(cbDetalheExibir);
            cbDetalheExibir->clear();
        }
        // Nothing of the last detail stays: no player over the empty list, and the viewer says
        // what can be done here (a double click would only ask for a detail).
        TrackUpdate->stop();
        MovPlayer->Liberar();
        // Preset 0 is the picture's arrangement, the same one SelecionarDetalhe loads for an
        // image.
        LayoutManager->Layouts().Items(0)->Load();
        // movControl is null until VideoDetalhe has made it for a first video.
        if (movControl)
            movControl->hide();
        imgDetalhe->show();
        imgDetalhe->setBitmap(Imagem(u"sem_detalhes"_s));
    }
}

// Changes the pointer and lets go of what the old detail held; marking the tile and loading media
// is SelecionarDetalhe's part. Null is accepted and means no selection.
void TPaginaDetalhes::SetSelectedDetail(TItemGaleria* Value)
{
    if (FSelectedDetail) {
        // Focus is dropped while FSelectedDetail is still the old detail, so whatever reacts to
        // the loss works on the right one.
        if (edtDetalheDescricao->hasFocus())
            edtDetalheDescricao->clearFocus();
        // This runs even when Value is the same tile, so selecting a video again first releases it
        // and then loads it afresh.
        if (TDetalheInfo* i = Info(FSelectedDetail); i && i->Tipo == TDetalheTipo::tpVideo) {
            MovPlayer->Liberar();
            TrackUpdate->stop();
        }
    }
    FSelectedDetail = Value;
}

void TPaginaDetalhes::PreencherExibir(TDetalheTipo Tipo, const QString& Exibir)
{
    // Filling the list is not a choice of the user: nothing is stored.
    const QSignalBlocker b(cbDetalheExibir);
    cbDetalheExibir->clear();
    if (Tipo == TDetalheTipo::tpVideo) {
        cbDetalheExibir->addItems({u"Referência"_s, u"Linha"_s, u"Todas referências"_s});
        // For a video "N" gives entry 0, "S" entry 1 and any other code entry 2.
        // cbDetalheExibirChange maps the positions back, so the order of the entries must stay the
        // same in both.
        cbDetalheExibir->setCurrentIndex(Exibir == u"N"_s ? 0 : Exibir == u"S"_s ? 1 : 2);
    } else {
        // The same letters carry other labels here: "N" is the variant and "S" the reference,
        // while for a video they are the reference and the line.
        cbDetalheExibir->addItems({u"Padronização"_s, u"Referência"_s});
        // A code these kinds don't offer ('I', written by another program) shows the widest entry.
        cbDetalheExibir->setCurrentIndex(Exibir == u"N"_s ? 0 : 1);
    }
}

// Marks the tile, reads its media and callouts, takes over the stored version, visibility and
// description, and then sets up the panel and viewer for its kind. A database error leaves the
// tile selected with a placeholder and goes on to the caller.
void TPaginaDetalhes::SelecionarDetalhe(TItemGaleria* Tile, bool Foco)
{
    // The search compares addresses without touching the tile, so a pointer to a tile already
    // deleted is turned away here.
    if (!Tile || !FDetalhes.contains(Tile))
        return;
    if (FSelectedDetail && FSelectedDetail != Tile)
        FSelectedDetail->setSelected(false);
    SetSelectedDetail(Tile);
    Tile->setSelected(true);
    srcDetalhe->ensureWidgetVisible(Tile, 0, 0);
    // With the page inactive the work ends at the mark on the tile: no media is read and the panel
    // stays as it was.
    if (!PaginaAtiva())
        return;
    PararAnimacao360();
    edtDetalheDescricao->setText(Tile->Titulo());
    if (Foco)
        edtDetalheDescricao->setFocus();
    AtualizarEstadoDetalhes();
    TDetalheInfo* info = Info(Tile);
    const int codigo = Tile->KeyValue().toInt();
    const TDetalheTipo tipo = info->Tipo;
    // The detail's media and its callouts in one transaction: each one started costs a write of the
    // database header, and round trips to a server.
    Catalogo::TDetalheMidia midia;
    QList<Informativos::TInformativoDados> informativos;
    // The code of the selected image detail, or -1 for a video or 360 detail, which have no
    // callouts. It depends on FSelectedDetail, so it has to follow SetSelectedDetail.
    const int comInformativos = PainelInformativos->DetalheSelecionado();
    try {
        FGlobal->sqlConn->Leitura([&](QSqlDatabase&) {
            midia = Catalogo::MidiaDetalhe(*FGlobal, codigo);
            // TemInformativos spares the second query for a picture without callouts; the list
            // then stays empty.
            if (tipo == TDetalheTipo::tpImagem && midia.TemInformativos && comInformativos >= 0)
                informativos = Informativos::Ler(*FGlobal, comInformativos);
        });
    } catch (const TErroBanco&) {
        // Nothing of the detail shown before stays on screen as if it were this one's.
        LimparInformativos();
        if (movControl)
            movControl->hide();
        src360->hide();
        imgDetalhe->show();
        imgDetalhe->setBitmap(Imagem(u"detalhe"_s));
        throw;
    }
    if (!midia.Encontrado) {
        // Removed by someone else since the list was read.
        Mensagens::Aviso(Catalogo::DetalheRemovido, this);
        // The reload deletes Tile and its info and selects another detail, so nothing after it may
        // use them.
        RecarregarDetalhes();
        return;
    }
    // What is stored now is what the window edits from here on.
    info->Versao = midia.Versao;
    info->Exibir = midia.Exibir;
    // An empty stored description keeps the tile's title. The blocker below stops the refreshed
    // text from being written back as if the user had typed it.
    if (midia.Descricao != Tile->Titulo() && !midia.Descricao.isEmpty()) {
        Tile->setTitulo(midia.Descricao);
        const QSignalBlocker b(edtDetalheDescricao);
        edtDetalheDescricao->setText(midia.Descricao);
    }
    if (tipo == TDetalheTipo::tpVideo)
        TrackUpdate->start();
    else
        TrackUpdate->stop();
    src360->setVisible(tipo == TDetalheTipo::tp360);
    // The preset numbers are positions in the layout manager: 0 picture, 1 video, 3 the 360
    // player. Reordering the presets means changing them here and in AtualizarEstadoDetalhes.
    switch (tipo) {
    case TDetalheTipo::tpImagem:
        LayoutManager->Layouts().Items(0)->Load();
        break;
    case TDetalheTipo::tpVideo:
        LayoutManager->Layouts().Items(1)->Load();
        break;
    case TDetalheTipo::tp360:
        // Callouts and 360 frames share imgDetalhe, so those of an earlier picture would otherwise
        // stay over the frames.
        LimparInformativos();
        LayoutManager->Layouts().Items(3)->Load();
        CarregarFrames360();
        break;
    }
    // Comes after info->Exibir was refreshed, so the box shows the stored choice, not the one read
    // with the list.
    PreencherExibir(tipo, info->Exibir);
    if (tipo == TDetalheTipo::tpVideo) {
        imgDetalhe->hide();
        VideoDetalhe()->show();
        // Null bytes mean there is nothing to play, and the player area is shown without starting
        // a video.
        if (!midia.Bytes.isNull())
            MostrarVideo(codigo, midia.Bytes, midia.Extensao);
        return;
    }
    if (movControl)
        movControl->hide();
    imgDetalhe->show();
    if (tipo == TDetalheTipo::tpImagem) {
        // Bytes that are not a whole picture (written by another program) show the placeholder.
        bool mostrada = false;
        if (!midia.Bytes.isEmpty()) {
            try {
                imgDetalhe->setBitmapData(midia.Bytes, u"imagem do detalhe"_s);
                mostrada = true;
            } catch (const EImagemInvalida&) {
            }
        }
        if (!mostrada)
            imgDetalhe->setBitmap(Imagem(u"detalhe"_s));
        imgDetalhe->UpdateBitmap();
        LimparInformativos();
        if (comInformativos >= 0)
            PainelInformativos->MostrarInformativos(informativos);
    }
}

int TPaginaDetalhes::InserirDetalhe(TDetalheTipo Tipo)
{
    TItemGaleria* pad = FSelecao->Padronizacao();
    if (!pad)
        return -1;
    // The number comes from the current count, so titles can repeat: with three details, removing
    // the first and adding one gives "Detalhe 3" again. The code is what identifies a detail.
    const QString titulo = u"Detalhe %1"_s.arg(FDetalhes.size() + 1);
    const QString exibir = Tipo == TDetalheTipo::tpVideo ? u"S"_s : u"N"_s;
    QByteArray thumb;
    if (Tipo == TDetalheTipo::tpVideo) {
        QBuffer buf(&thumb);
        buf.open(QIODevice::WriteOnly);
        Imagem(u"video"_s).save(&buf, "PNG");
    }
    // The row comes first because the tile needs its code; if the insert throws, the list is
    // unchanged.
    const int codigo = Catalogo::InserirDetalhe(*FGlobal, pad->Reference(), pad->KeyValue(), titulo,
                                                CodigoTipo(Tipo), exibir, thumb);
    TItemGaleria* tile = NovoTile(codigo, titulo, new TDetalheInfo(exibir, Tipo, nullptr));
    tile->setBitmap(Imagem(Tipo == TDetalheTipo::tpVideo ? u"video"_s : u"detalhe_thumb"_s));
    // Selecting the new tile also reads the row back, which gives its info the version that later
    // edits are checked against.
    SelecionarDetalhe(tile, true);
    layDetalheLista->update();
    return codigo;
}

void TPaginaDetalhes::btDetalheAdicionarClick()
{
    FAcoes->Menu(TMenuAcoes::popupDetalhes)->popup(PosicaoPopupDetalhes());
}

QPoint TPaginaDetalhes::PosicaoPopupDetalhes() const
{
    return btDetalheAdicionar->mapToGlobal(QPoint(0, btDetalheAdicionar->height() + 30));
}

void TPaginaDetalhes::acDetalheImagemExecute() { InserirDetalhe(TDetalheTipo::tpImagem); }

void TPaginaDetalhes::acDetalheVideoExecute() { InserirDetalhe(TDetalheTipo::tpVideo); }

bool TPaginaDetalhes::GravarNoDetalhe(const std::function<QString(const QString& Versao)>& Gravar)
{
    TDetalheInfo* info = Info(FSelectedDetail);
    if (!info)
        return false;
    try {
        // The new version is kept so that the next edit is compared with this window's own last
        // write and does not look like someone else's change.
        info->Versao = Gravar(info->Versao);
        return true;
    } catch (const TErroBanco& e) {
        // Example: the window read version A and someone else stored B, so Gravar(A) fails. If the
        // user keeps their own text, the null version writes over B and the version returned is
        // kept. Any other answer, or a second failure, leads to the reload.
        if (ReagirFalhaGravacao(e, this) == TReacaoFalha::ManterMinha) {
            try {
                info->Versao = Gravar(QString());
                return true;
            } catch (const TErroBanco& outra) {
                Mensagens::Erro(outra.Mensagem(), this);
            }
        }
    }
    // Deferred: the edit that called is still running its change signal.
    QTimer::singleShot(0, this, [this] { RecarregarDetalhes(); });
    // False tells the callers to leave the tile's title or visibility as it was.
    return false;
}

void TPaginaDetalhes::RecarregarDetalhes()
{
    // Code and position are taken now, because CarregarDetalhes deletes the tile they come from.
    const int codigo = FSelectedDetail ? FSelectedDetail->KeyValue().toInt() : -1;
    const int posicao = FSelectedDetail ? int(FDetalhes.indexOf(FSelectedDetail)) : 0;
    // -1 counts as 0, so the first detail is selected for the moment, until the search below finds
    // the right one.
    CarregarDetalhes(-1);
    for (TItemGaleria* t : std::as_const(FDetalhes)) {
        if (t->KeyValue().toInt() == codigo) {
            SelecionarDetalhe(t);
            return;
        }
    }
    // The detail is gone, so its neighbour takes over: position 4 in a list now holding 3 becomes
    // 2, and with nothing selected before it is 0.
    if (!FDetalhes.isEmpty())
        SelecionarDetalhe(FDetalhes.at(std::clamp(posicao, 0, int(FDetalhes.size()) - 1)));
}

void TPaginaDetalhes::edtDetalheDescricaoChange(const QString& Texto)
{
    TItemGaleria* tile = FSelectedDetail;
    if (!tile)
        return;
    // An emptied field stores a default name made from the tile's place, such as "Detalhe 2" for
    // the second one, so the stored description is not blank.
    const QString titulo = Texto.isEmpty() ? u"Detalhe %1"_s.arg(FDetalhes.indexOf(tile) + 1) : Texto;
    const int codigo = tile->KeyValue().toInt();
    if (GravarNoDetalhe(
            [&](const QString& v) { return Catalogo::GravarDescricaoDetalhe(*FGlobal, codigo, titulo, v); }))
        tile->setTitulo(titulo);
}

void TPaginaDetalhes::cbDetalheExibirChange(int Indice)
{
    TItemGaleria* tile = FSelectedDetail;
    TDetalheInfo* info = Info(tile);
    // A combo box without a current entry reports -1, which must not be stored as a choice.
    if (!info || Indice < 0 || Indice > 2)
        return;
    // Positions 0, 1 and 2 become "N", "S" and "I". Only the video's list has a third entry, so
    // the other kinds can't store "I" from here.
    const QString codigo = Indice == 0 ? u"N"_s : Indice == 1 ? u"S"_s : u"I"_s;
    const int detalhe = tile->KeyValue().toInt();
    if (GravarNoDetalhe(
            [&](const QString& v) { return Catalogo::GravarExibicaoDetalhe(*FGlobal, detalhe, codigo, v); }))
        info->Exibir = codigo;
}

void TPaginaDetalhes::btDetalheExcluirClick()
{
    TItemGaleria* tile = FSelectedDetail;
    if (!tile)
        return;
    // A video shown on every reference goes from all of them: the question says so.
    const TDetalheInfo* info = Info(tile);
    // "I" on a video is the entry for all references.
    const bool todas = info && info->Tipo == TDetalheTipo::tpVideo && info->Exibir == u"I"_s;
    const QString pergunta =
        todas ? u"O vídeo \"%1\" é exibido em todas as referências e será excluído de todas elas. "
                u"Deseja excluir o detalhe \"%1\" ?"_s.arg(tile->Titulo())
              : u"Deseja excluir o detalhe \"%1\" ?"_s.arg(tile->Titulo());
    if (!Mensagens::Pergunta(pergunta, this))
        return;
    // Position and code are read while the tile exists; the reload at the end deletes it.
    const int p = int(FDetalhes.indexOf(tile));
    const int codigo = tile->KeyValue().toInt();
    // The video of this detail may be playing: release its file before the row goes.
    SetSelectedDetail(nullptr);
    try {
        Catalogo::ExcluirDetalhe(*FGlobal, codigo);
    } catch (const TErroBanco& e) {
        if (e.Tipo() == TTipoErroBanco::Removido) {
            // Gone already (someone else removed it): told, and the list shows what is stored.
            ReagirFalhaGravacao(e, this);
            // The details after the removed one have moved up, so p is now the next one; if it was
            // the last, nothing is selected.
            CarregarDetalhes(p);
            return;
        }
        // Nothing was removed: the detail stays selected, so what is edited next still goes to it.
        SelecionarDetalhe(tile);
        ReagirFalhaGravacao(e, this);
        return;
    } catch (...) {
        // Other errors get the same restored selection and then go on to the caller.
        SelecionarDetalhe(tile);
        throw;
    }
    // Selects the detail before the removed one: removing index 2 selects 1, and removing index 0
    // passes -1, which counts as 0.
    CarregarDetalhes(p - 1);
}

// --- Picture intake ---

void TPaginaDetalhes::imgDetalheDblClick()
{
    if (FDetalhes.isEmpty() || !FSelectedDetail) {
        Mensagens::Informacao(u"É necessário selecionar um detalhe antes de inserir a imagem."_s, this);
        return;
    }
    TDetalheInfo* info = Info(FSelectedDetail);
    if (info->Tipo == TDetalheTipo::tpVideo)
        return;
    // The file dialog and the editor run their own event loops: a turning 360 detail would move
    // the selection while they are open, and the picture would go to another frame.
    PararAnimacao360();
    const QString arquivo = Arquivos::Abrir(
        u"Arquivos de imagem (*.jpg,*.png,*.bmp,*.jpeg)|*.jpg;*.png;*.bmp;*.jpeg"_s, this, {},
        info->Tipo == TDetalheTipo::tp360 ? TTipoArquivo::Quadros360 : TTipoArquivo::Detalhes);
    if (arquivo.isEmpty())
        return;
    FArquivoAbrir = arquivo;
    ImportarImagemDetalhe(LerImagem(arquivo), arquivo);
}

void TPaginaDetalhes::ImportarImagemDetalhe(QImage Picture, const QString& Arquivo)
{
    // The editor's event loop can let the list be rebuilt; the pointer then turns null instead of
    // dangling.
    const QPointer<TItemGaleria> tile = FSelectedDetail;
    TDetalheInfo* info = Info(tile);
    if (!info || info->Tipo == TDetalheTipo::tpVideo)
        return;
    PararAnimacao360();
    // The frame selected now takes the picture, whatever the editor's own loop lets happen.
    const QPointer<TFrame360> quadro = SelectedFrame();
    if (!AjustarTamanho(Picture, TamanhoImagem, Arquivo, this))
        return;
    // info belongs to the tile, so it may be used again only after this test. A selection that
    // moved on meanwhile also drops the picture, so that it doesn't land in another detail.
    if (!tile || FSelectedDetail != tile)
        return;
    const Imagens::TImagemPreparada preparada = Imagens::Preparar(Picture);
    try {
        if (info->Tipo == TDetalheTipo::tp360) {
            // The player writes into its selected frame, so the frame remembered before the editor
            // opened is selected again first.
            if (quadro && quadro != SelectedFrame())
                SelecionarFrame360(quadro);
            // Frame 1 is the tile's picture.
            if (Player360->GravarQuadroSelecionado(*FGlobal, preparada) && SelectedFrame() &&
                SelectedFrame()->Index() == 0)
                tile->setThumbnailData(preparada.Thumb);
            // Returning here skips the SelecionarDetalhe below, which would load the strip again
            // and go back to its first frame.
            return;
        }
        GravarImagem(*FGlobal, TDestinoImagem::Detalhe(tile->KeyValue().toInt()), preparada);
    } catch (const TErroBanco& e) {
        ReagirFalhaGravacao(e, this);
        // The reload deletes the tile, so the function has to end right after it.
        RecarregarDetalhes();
        return;
    }
    tile->setThumbnailData(preparada.Thumb);
    // The write above takes no version and hands none back; selecting the detail again reads the
    // new one along with the stored picture.
    SelecionarDetalhe(tile);
}

// --- The viewer's picture menu ---

void TPaginaDetalhes::popupImagemDetalhePopup()
{
    // A video has no picture to take or replace, so all three entries are off for it. Pasting
    // depends on the clipboard and not on what the viewer shows.
    const bool imagem = Info(FSelectedDetail) && Info(FSelectedDetail)->Tipo != TDetalheTipo::tpVideo;
    mnuDetalheSalvar->setEnabled(imagem && !imgDetalhe->Bitmap().isNull());
    mnuDetalheCopiar->setEnabled(imagem && !imgDetalhe->Bitmap().isNull());
    mnuDetalheColar->setEnabled(imagem && AreaTransferencia::TemImagem());
}

void TPaginaDetalhes::mnuDetalheSalvarClick()
{
    // Stopped before the picture is taken, so a turning 360 detail gives the frame in view, and it
    // stays put while the file dialog is open.
    PararAnimacao360();
    const QImage imagem = imgDetalhe->Bitmap();
    if (imagem.isNull())
        return;
    const QString nome = Arquivos::Salvar(u"Arquivos de imagem (*.png,*.jpg)|*.png;*.jpg"_s, u"png"_s, this,
                                          {}, TTipoArquivo::Detalhes);
    if (nome.isEmpty())
        return;
    const QString ext = QFileInfo(nome).suffix().toLower();
    // Just these two endings give a JPEG; any other name, such as "foto.bmp", gets PNG content.
    const bool jpeg = ext == u"jpg"_s || ext == u"jpeg"_s;
    QImageWriter w(nome, jpeg ? "jpg" : "png");
    // JPEG has no transparency, so the picture is flattened onto white first; a PNG keeps it.
    if (!w.write(jpeg ? Imagens::AchatarEmBranco(imagem) : imagem))
        throw std::runtime_error(u"Não foi possível salvar a imagem em \"%1\": %2"_s
                                     .arg(QDir::toNativeSeparators(nome), w.errorString())
                                     .toStdString());
}

void TPaginaDetalhes::mnuDetalheCopiarClick()
{
    PararAnimacao360();
    const QImage imagem = imgDetalhe->Bitmap();
    if (!imagem.isNull())
        AreaTransferencia::CopiarImagem(imagem);
}

void TPaginaDetalhes::mnuDetalheColarClick()
{
    if (FDetalhes.isEmpty() || !FSelectedDetail) {
        Mensagens::Informacao(u"É necessário selecionar um detalhe antes de inserir a imagem."_s, this);
        return;
    }
    if (!AreaTransferencia::TemImagem())
        return;
    QImage imagem = AreaTransferencia::Imagem();
    // The clipboard can announce a picture and still yield none, for instance when its content
    // can't be converted.
    if (imagem.isNull())
        return;
    // A pasted picture has no file, so the path of the last one opened is forgotten.
    FArquivoAbrir.clear();
    ImportarImagemDetalhe(std::move(imagem));
}
