// Image intake of the photos page (open a file or paste, size check, image editor, JPEG rule,
// storing into the variant) and the picture menu (open, save, copy, paste).
#include "uPrincipal.h"

#include "uDmGLobal.h"
#include "uImageEditor.h"
#include "uImagens.h"
#include "uItemGaleria.h"
#include "uKvImage.h"
#include "uLeitorImagem.h"
#include "uServicos.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <stdexcept>

const QImage& SemImagemPadronizacao();  // uPrincipalFotos.cpp

namespace {
QString L(const char* t) { return QString::fromLatin1(t); }

// The attribute tells the compiler that control ends here, so callers need no return after it. The
// text is carried as UTF-8 in the exception.
[[noreturn]] void Falhar(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

// The bytes of a file the JPEG rule has just written.
QByteArray LerArquivoCache(const QString& nome)
{
    QFile f(nome);
    // Fails instead of returning empty bytes, because ImportarImagem would store those as the
    // variant's picture.
    if (!f.open(QIODevice::ReadOnly))
        Falhar(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(nome, f.errorString()));
    return f.readAll();
}
}

QString TfrmGaleria::CompressBitmap(const QImage& Bitmap)
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (pasta.isEmpty())
        Falhar(QStringLiteral("Não foi possível localizar a pasta de documentos do usuário."));
    if (!QDir().mkpath(pasta))
        Falhar(QStringLiteral("Não foi possível criar a pasta de documentos \"%1\".")
                   .arg(QDir::toNativeSeparators(pasta)));
    // Each call writes the same file, so the returned name is good only until the next call.
    // ImportarImagem reads the photo's bytes before it compresses the thumbnail.
    const QString nome = QDir(pasta).filePath(L("cache.jpg"));
    const QByteArray jpeg = Imagens::ComprimirJpeg(Bitmap);
    QFile f(nome);
    // The tests run from left to right: open, write the full length, flush. A short write, for
    // example 4,000 of 9,000 bytes, counts as a failure, so a cut-off JPEG is not handed on.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(jpeg) != jpeg.size() || !f.flush())
        Falhar(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                   .arg(QDir::toNativeSeparators(nome), f.errorString()));
    f.close();
    return nome;
}

void TfrmGaleria::imagemProdutoDblClick(QObject* Sender)
{
    // The image needs an owner before a file is chosen: a detail on the details page, a selected
    // variant on the photos page. Checking first saves the user from picking a file for nothing.
    if (paginas->currentWidget() == pgDetalhes && FDetalhes.isEmpty()) {
        Mensagens::Informacao(QStringLiteral("É necessário selecionar um detalhe antes de inserir a imagem."),
                              this);
        return;
    }
    if (paginas->currentWidget() == pgFotos && (FPadronList.isEmpty() || !FSelectedPad)) {
        Mensagens::Informacao(
            QStringLiteral("É necessário selecionar uma padronização antes de inserir a imagem."), this);
        return;
    }
    const QString arquivo = Arquivos::Abrir(
        QStringLiteral("Arquivos de imagem (*.jpg,*.png,*.bmp,*.jpeg)|*.jpg;*.png;*.bmp;*.jpeg"), this);
    if (arquivo.isEmpty())
        return;
    FArquivoAbrir = arquivo;
    ImportarImagem(Sender, LerImagem(arquivo));
}

void TfrmGaleria::ImportarImagem(QObject* Target, QImage Picture)
{
    // A picture that already has the required size skips the editor. Cancelling the editor ends
    // the import before anything is stored.
    if (Picture.size() != TamanhoImagem) {
        TfrmImageEditor editor(this);
        editor.setTamanhoImagem(TamanhoImagem);
        editor.LoadBitmap(Picture);
        editor.setFileName(FArquivoAbrir);
        editor.exec();
        if (editor.Cancel())
            return;
        Picture = editor.Picture();
    }
    // Checked again because the editor's result may still have another size; such a picture is
    // refused.
    if (Picture.size() != TamanhoImagem) {
        Mensagens::Informacao(QStringLiteral("A imagem deve ter as medidas %1x%2")
                                  .arg(TamanhoImagem.width())
                                  .arg(TamanhoImagem.height()),
                              this);
        return;
    }
    const QImage thumb = Imagens::GerarThumb(Picture);

    if (Target == imagemProduto) {
        TItemGaleria* pad = FSelectedPad;
        if (!pad)
            return;
        TKvQuery& q = FGlobal->sqlAtualizarImagem;
        q.ClearParams();
        q.SetParam(L("IMAGEM"), LerArquivoCache(CompressBitmap(Picture)));
        // The thumbnail was made earlier from the full picture, so the large pixel buffer can be
        // released here before the second compression.
        Picture = QImage();
        const QByteArray thumbJpeg = LerArquivoCache(CompressBitmap(thumb));
        q.SetParam(L("THUMB"), thumbJpeg);
        q.SetParam(L("PRODUTO"), pad->Reference());
        q.SetParam(L("PADRONIZ"), pad->KeyValue());
        q.ExecSQL();
        q.ClearParams();  // the photo's bytes are not kept in the statement
        pad->setThumbnailData(thumbJpeg);
        // value(0) gives null for an empty list, where first() would not be allowed. As when a
        // photo is removed, the strip tile follows the first variant only.
        if (pad == FPadronList.value(0) && FSelectedRef && FSelectedRef->Reference() == pad->Reference())
            FSelectedRef->setThumbnailData(thumbJpeg);
        // Rereads the stored photo, so the page shows the JPEG the database holds and not the
        // picture before compression.
        SelecionarPadronizacao(pad);
    }
}

void TfrmGaleria::popupImagemPopup(QWidget* Alvo)
{
    // A null target makes the menu handlers fall back to imagemProduto.
    FPopupImagemAlvo = Alvo;
    mnuColar->setEnabled(AreaTransferencia::TemImagem());
}

void TfrmGaleria::mnuImportarClick()
{
    imagemProdutoDblClick(FPopupImagemAlvo ? FPopupImagemAlvo.data() : imagemProduto);
}

void TfrmGaleria::mnuSalvarImagemClick()
{
    auto* alvo = qobject_cast<TKvImage*>(FPopupImagemAlvo ? FPopupImagemAlvo.data() : imagemProduto);
    // The cast gives null when the target is not a TKvImage, and then there is nothing to save.
    if (!alvo || alvo->Bitmap().isNull())
        return;
    const QString nome =
        Arquivos::Salvar(QStringLiteral("Arquivos de imagem (*.png,*.jpg)|*.png;*.jpg"), L("png"), this);
    if (nome.isEmpty())
        return;
    // The extension picks the format: "foto.JPG" becomes jpg and is written as JPEG, while
    // "foto.png" or a name without an extension is written as PNG. JPEG has no transparency, so
    // that branch flattens the picture onto white first.
    const QString ext = QFileInfo(nome).suffix().toLower();
    const bool jpeg = ext == L("jpg") || ext == L("jpeg");
    QImageWriter w(nome, jpeg ? "jpg" : "png");
    if (!w.write(jpeg ? Imagens::AchatarEmBranco(alvo->Bitmap()) : alvo->Bitmap()))
        Falhar(QStringLiteral("Não foi possível salvar a imagem em \"%1\": %2")
                   .arg(QDir::toNativeSeparators(nome), w.errorString()));
}

void TfrmGaleria::mnuCopiarClick()
{
    auto* alvo = qobject_cast<TKvImage*>(FPopupImagemAlvo ? FPopupImagemAlvo.data() : imagemProduto);
    if (alvo && !alvo->Bitmap().isNull())
        AreaTransferencia::CopiarImagem(alvo->Bitmap());
}

void TfrmGaleria::mnuColarClick()
{
    // The menu entry was enabled when the menu opened, but the clipboard may have changed since,
    // so it is tested again.
    if (!AreaTransferencia::TemImagem())
        return;
    QImage img = AreaTransferencia::Imagem();
    if (img.isNull())
        return;
    ImportarImagem(FPopupImagemAlvo ? FPopupImagemAlvo.data() : imagemProduto, std::move(img));
}
