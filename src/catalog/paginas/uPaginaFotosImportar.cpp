// Photo intake of the photos page (open a file or paste, size check, image editor, JPEG rule,
// storing into the variant), the cache file and the picture menu (open, save, copy, paste).
#include "uCatalogo.h"
#include "uDmGLobal.h"
#include "uFrmImportarPasta.h"
#include "uImportarPasta.h"
#include "uAjusteImagem.h"
#include "uGravarImagem.h"
#include "uImagens.h"
#include "uItemGaleria.h"
#include "uKvImage.h"
#include "uLeitorImagem.h"
#include "uPaginaFotos.h"
#include "uAcoes.h"
#include "uSelecao.h"
#include "uServicos.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {
// Takes photos into the selected variant, from a file, the clipboard or a whole folder, and serves
// the picture menu. Opening and pasting both end in ImportarImagem, which adjusts the size,
// prepares the JPEG data, rewrites cache.jpg, stores the photo and then refreshes the tiles and
// the large picture. A folder, chosen or dropped, goes to ImportarPastaDe, whose window reports
// each stored photo through a callback. Menu handlers act on FPopupImagemAlvo, so popupImagemPopup
// has to run before them for a control other than imagemProduto to be used. File errors are thrown
// as std::runtime_error with a text for the user.
[[noreturn]] void Falhar(const QString& texto) { throw std::runtime_error(texto.toStdString()); }
}

QString TPaginaFotos::CompressBitmap(const QImage& Bitmap)
{
    return GravarCache(Imagens::ComprimirJpeg(Bitmap));
}

QString TPaginaFotos::GravarCache(const QByteArray& jpeg)
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (pasta.isEmpty())
        Falhar(u"Não foi possível localizar a pasta de documentos do usuário."_s);
    if (!QDir().mkpath(pasta))
        Falhar(
            u"Não foi possível criar a pasta de documentos \"%1\"."_s.arg(QDir::toNativeSeparators(pasta)));
    const QString nome = QDir(pasta).filePath(u"cache.jpg"_s);
    // A new file each time, created exclusively with the user's umask: whatever stands at that path
    // (an older cache, a symbolic link left in its place) is removed first and never written through.
    const QFileInfo antigo(nome);
    // exists() follows a symbolic link and is false when its target is gone, so isSymLink() is
    // needed to catch a dangling link, which would otherwise make the exclusive open below fail.
    if ((antigo.exists() || antigo.isSymLink()) && !QFile::remove(nome))
        Falhar(u"Não foi possível substituir o arquivo \"%1\"."_s.arg(QDir::toNativeSeparators(nome)));
    QFile f(nome);
    // NewOnly makes the open fail if a file has appeared at the path since the removal. A short
    // write counts as a failure, and flush() brings out errors still held in the buffer while
    // errorString() can report them.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(jpeg) != jpeg.size() || !f.flush())
        Falhar(u"Não foi possível gravar o arquivo \"%1\": %2"_s.arg(QDir::toNativeSeparators(nome),
                                                                     f.errorString()));
    f.close();
    return nome;
}

void TPaginaFotos::imagemProdutoDblClick(QObject* Sender)
{
    // The message is limited to the moment when the photos page is current; ImportarImagem tests
    // the selected variant again before it stores anything.
    if (FSelecao->Pagina() == TPagina::pgFotos && (FPadronList.isEmpty() || !FSelecao->Padronizacao())) {
        Mensagens::Informacao(u"É necessário selecionar uma padronização antes de inserir a imagem."_s, this);
        return;
    }
    const QString arquivo =
        Arquivos::Abrir(u"Arquivos de imagem (*.jpg,*.png,*.bmp,*.jpeg)|*.jpg;*.png;*.bmp;*.jpeg"_s, this, {},
                        TTipoArquivo::Fotos);
    if (arquivo.isEmpty())
        return;
    // Set only after a file was really chosen, so a cancelled dialog keeps the previous name.
    // ImportarImagem hands it to AjustarTamanho.
    FArquivoAbrir = arquivo;
    ImportarImagem(Sender, LerImagem(arquivo));
}

void TPaginaFotos::ImportarImagem(QObject* Target, QImage Picture)
{
    // A false result ends the import before the cache file, the database or a tile has been
    // touched.
    if (!AjustarTamanho(Picture, TamanhoImagem, FArquivoAbrir, this))
        return;
    TItemGaleria* pad = FSelecao->Padronizacao();
    if (Target != imagemProduto || !pad)
        return;
    const Imagens::TImagemPreparada preparada = Imagens::Preparar(Picture);
    // "cache.jpg" keeps the last picture compressed (the thumbnail), beside what is stored.
    GravarCache(preparada.Thumb);
    // On false the reference has been read again, so pad may no longer be valid: return without
    // using it.
    if (!GravarNaPadronizacao([&] {
            GravarImagem(*FGlobal, TDestinoImagem::Foto(pad->Reference(), pad->KeyValue()), preparada);
        }))
        return;
    pad->setThumbnailData(preparada.Thumb);
    // The first variant's photo also stands for the reference. value(0) gives null on an empty
    // list, which never equals pad here.
    if (pad == FPadronList.value(0))
        FSelecao->AnunciarMiniatura(pad->Reference(), preparada.Thumb);
    // What was just stored is shown as it is, not read back.
    SelecionarPadronizacao(pad, std::move(Picture));
}

void TPaginaFotos::popupImagemPopup(QWidget* Alvo)
{
    // Held in a QPointer: if the control is destroyed while the menu is open, the pointer turns
    // null and the handlers fall back to imagemProduto.
    FPopupImagemAlvo = Alvo;
    mnuColar->setEnabled(AreaTransferencia::TemImagem());
}

void TPaginaFotos::mnuImportarClick()
{
    imagemProdutoDblClick(FPopupImagemAlvo ? FPopupImagemAlvo.data() : imagemProduto);
}

void TPaginaFotos::mnuSalvarImagemClick()
{
    // The cast gives null for a control that is not a TKvImage, and then nothing is saved.
    auto* alvo = qobject_cast<TKvImage*>(FPopupImagemAlvo ? FPopupImagemAlvo.data() : imagemProduto);
    if (!alvo || alvo->Bitmap().isNull())
        return;
    const QString nome = Arquivos::Salvar(u"Arquivos de imagem (*.png,*.jpg)|*.png;*.jpg"_s, u"png"_s, this,
                                          {}, TTipoArquivo::Fotos);
    if (nome.isEmpty())
        return;
    const QString ext = QFileInfo(nome).suffix().toLower();
    // The suffix decides the format: "foto.JPG" is lowered to jpg and written as JPEG, while any
    // other suffix, or none, is written as PNG.
    const bool jpeg = ext == u"jpg"_s || ext == u"jpeg"_s;
    QImageWriter w(nome, jpeg ? "jpg" : "png");
    // JPEG has no transparency, so the picture is flattened first; PNG keeps the bitmap as it is.
    if (!w.write(jpeg ? Imagens::AchatarEmBranco(alvo->Bitmap()) : alvo->Bitmap()))
        Falhar(u"Não foi possível salvar a imagem em \"%1\": %2"_s.arg(QDir::toNativeSeparators(nome),
                                                                       w.errorString()));
}

void TPaginaFotos::mnuCopiarClick()
{
    auto* alvo = qobject_cast<TKvImage*>(FPopupImagemAlvo ? FPopupImagemAlvo.data() : imagemProduto);
    if (alvo && !alvo->Bitmap().isNull())
        AreaTransferencia::CopiarImagem(alvo->Bitmap());
}

void TPaginaFotos::mnuColarClick()
{
    // Tested again because the clipboard can change between the opening of the menu and the click.
    if (!AreaTransferencia::TemImagem())
        return;
    QImage img = AreaTransferencia::Imagem();
    if (img.isNull())
        return;
    ImportarImagem(FPopupImagemAlvo ? FPopupImagemAlvo.data() : imagemProduto, std::move(img));
}

// ---- shoot-folder intake ---------------------------------------------------------------------

namespace {
// The one local folder a drag carries, or "".
QString PastaArrastada(const QMimeData* m)
{
    // Two folders dragged together, a single file or a remote address all give an empty result,
    // which both drag handlers take as a refusal.
    if (!m || !m->hasUrls() || m->urls().size() != 1 || !m->urls().first().isLocalFile())
        return {};
    const QString caminho = m->urls().first().toLocalFile();
    return QFileInfo(caminho).isDir() ? caminho : QString();
}
}

void TPaginaFotos::acImportarPastaExecute()
{
    const QString pasta = Arquivos::Pasta(this, u"Importar pasta"_s, TTipoArquivo::PastaFotos);
    if (!pasta.isEmpty())
        ImportarPastaDe(pasta);
}

void TPaginaFotos::ImportarPastaDe(const QString& Pasta)
{
    const QStringList arquivos = ImportarPasta::ArquivosDaPasta(Pasta);
    if (arquivos.isEmpty()) {
        Mensagens::Informacao(u"A pasta \"%1\" não tem arquivos."_s.arg(QDir::toNativeSeparators(Pasta)),
                              this);
        return;
    }
    TfrmImportarPasta janela(FGlobal, FExterno, Pasta, arquivos, window());
    QStringList gravadas;
    // Runs while the window is open, once per stored photo. Capturing gravadas by reference is
    // sound because the list is declared in this function and outlives exec().
    janela.OnGravada = [this, &gravadas](const ImportarPasta::TArquivo& a, const QByteArray& thumb) {
        gravadas << a.Referencia;
        FotoDaPastaGravada(a.Referencia, a.Padronizacao, a.Primeira, thumb);
    };
    janela.exec();
    // Announced once after the window closes, not per photo. A reference with three stored photos
    // appears three times in the list, and the list is empty when none was stored.
    FSelecao->AnunciarAlteracao(gravadas);
    // The selected variant shows its photo as stored now.
    if (TItemGaleria* pad = FSelecao->Padronizacao(); pad && FPadronList.contains(pad))
        SelecionarPadronizacao(pad);
}

void TPaginaFotos::FotoDaPastaGravada(const QString& Referencia, const QString& Padronizacao, bool Primeira,
                                      const QByteArray& Thumb)
{
    // As the single import: the variant's tile, and the reference's tile for its first variant.
    for (TItemGaleria* pad : std::as_const(FPadronList))
        if (pad->Reference() == Referencia && pad->KeyValue().trimmed() == Padronizacao) {
            pad->setThumbnailData(Thumb);
            // When the variant is in the column, its position there replaces the caller's flag: a
            // photo for the second tile clears Primeira even if it came in as true. The flag
            // passed in counts only for variants not shown.
            Primeira = pad == FPadronList.first();
        }
    if (!Primeira)
        return;
    FSelecao->AnunciarMiniatura(Referencia, Thumb);
}

void TPaginaFotos::dragEnterEvent(QDragEnterEvent* e)
{
    // Without this acceptance Qt does not deliver the drop to the page.
    if (!PastaArrastada(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void TPaginaFotos::dropEvent(QDropEvent* e)
{
    const QString pasta = PastaArrastada(e->mimeData());
    if (pasta.isEmpty())
        return;
    e->acceptProposedAction();
    // The drop returns first; the review window opens right after.
    QMetaObject::invokeMethod(
        this,
        [this, pasta] {
            // Qt does not support exceptions leaving a handler run by the event loop, so errors
            // are shown here. The call is queued on this page and is discarded if the page is
            // destroyed first.
            try {
                ImportarPastaDe(pasta);
            } catch (const std::exception& ex) {
                Mensagens::Erro(QString::fromUtf8(ex.what()), this);
            }
        },
        Qt::QueuedConnection);
}
