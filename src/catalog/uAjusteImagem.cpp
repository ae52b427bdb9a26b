/*
 * Makes a picture fit an exact size by sending it through the image editor when its measures
 * differ, and reports whether it now fits.
 */
#include "uAjusteImagem.h"

#include "uImageEditor.h"
#include "uServicos.h"

using namespace Qt::Literals::StringLiterals;

bool AjustarTamanho(QImage& Picture, QSize Tamanho, const QString& Arquivo, QWidget* Janela)
{
    if (Picture.size() != Tamanho) {
        TfrmImageEditor editor(Janela ? Janela->window() : nullptr);
        editor.setTamanhoImagem(Tamanho);
        editor.LoadBitmap(Picture);
        editor.setFileName(Arquivo);
        editor.exec();
        if (editor.Cancel())
            return false;
        Picture = editor.Picture();
    }
    // Checks the editor's result too: 800 x 599 for a wanted 800 x 600 returns false, with Picture
    // already replaced.
    if (Picture.size() != Tamanho) {
        Mensagens::Informacao(
            u"A imagem deve ter as medidas %1x%2"_s.arg(Tamanho.width()).arg(Tamanho.height()), Janela);
        return false;
    }
    return true;
}
