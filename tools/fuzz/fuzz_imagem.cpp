// The guarded picture reader on arbitrary bytes: every input is either a picture within the limits
// or an EImagemInvalida, never a crash, an overflow or a huge allocation.
#include "uLeitorImagem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The image format plugins are found through the application object.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    try {
        const QImage img = LerImagemDeDados(bytes, QStringLiteral("fuzz"));
        if (img.isNull() || qint64(img.width()) * img.height() > MaxPixelsImagem)
            __builtin_trap();
    } catch (const EImagemInvalida&) {
    }
    JpegTruncado(bytes);
    QBuffer fluxo;
    fluxo.setData(bytes);
    if (fluxo.open(QIODevice::ReadOnly)) {
        try {
            LerImagem(fluxo, QStringLiteral("fuzz"));
        } catch (const EImagemInvalida&) {
        }
    }
    return 0;
}
