#include "uLeitorImagem.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <climits>

EImagemInvalida::EImagemInvalida(const QString& Mensagem) : std::runtime_error(Mensagem.toStdString()) {}

static void LimitarAlocacao()
{
    static const bool feito = [] {
        // A little above MaxPixelsImagem at 4 bytes per pixel.
        QImageReader::setAllocationLimit(512);
        return true;
    }();
    (void)feito;
}

bool JpegTruncado(const QByteArray& d)
{
    const auto n = d.size();
    auto byte = [&](qsizetype i) { return static_cast<unsigned char>(d[i]); };
    if (n < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return true;
    qsizetype i = 2;
    while (i + 1 < n) {
        if (byte(i) != 0xFF)
            return true;  // lost marker sync: damaged
        unsigned char m = byte(i + 1);
        if (m == 0xFF) {
            ++i;
            continue;
        }  // fill byte
        i += 2;
        if (m == 0xD9)
            return false;  // end of image
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7))
            continue;  // markers without a length
        if (i + 1 >= n)
            return true;
        const qsizetype len = (byte(i) << 8) | byte(i + 1);
        if (len < 2 || i + len > n)
            return true;
        i += len;
        if (m == 0xDA) {
            // Entropy-coded data runs until a marker other than a stuffed byte or a restart.
            while (i + 1 < n) {
                if (byte(i) == 0xFF) {
                    const unsigned char c = byte(i + 1);
                    if (c == 0x00 || (c >= 0xD0 && c <= 0xD7) || c == 0xFF) {
                        i += (c == 0xFF ? 1 : 2);
                        continue;
                    }
                    break;
                }
                ++i;
            }
            if (i + 1 >= n)
                return true;
        }
    }
    return true;
}

// Width and height a PNG or BMP header declares, for data the decoder refuses to describe.
static QSize TamanhoDeclarado(const QByteArray& d)
{
    auto u8 = [&](qsizetype i) { return quint32(static_cast<unsigned char>(d[i])); };
    if (d.size() >= 24 && d.startsWith("\x89PNG\r\n\x1a\n"))
        return QSize(int(qMin<quint32>((u8(16) << 24) | (u8(17) << 16) | (u8(18) << 8) | u8(19), INT_MAX)),
                     int(qMin<quint32>((u8(20) << 24) | (u8(21) << 16) | (u8(22) << 8) | u8(23), INT_MAX)));
    if (d.size() >= 26 && d.startsWith("BM")) {
        const qint32 w = qint32(u8(18) | (u8(19) << 8) | (u8(20) << 16) | (u8(21) << 24));
        const qint32 h = qint32(u8(22) | (u8(23) << 8) | (u8(24) << 16) | (u8(25) << 24));
        return QSize(qAbs(w), qAbs(h));
    }
    return QSize();
}

QImage LerImagem(QIODevice& dev, const QString& origem)
{
    LimitarAlocacao();
    const QByteArray dados = dev.readAll();
    return LerImagemDeDados(dados, origem);
}

QImage LerImagemDeDados(const QByteArray& dados, const QString& origem)
{
    LimitarAlocacao();
    if (dados.isEmpty())
        throw EImagemInvalida(QStringLiteral("O arquivo \"%1\" está vazio.").arg(origem));
    QByteArray copia = dados;  // shares the bytes; QBuffer needs a non-const array
    QBuffer buf(&copia);
    buf.open(QIODevice::ReadOnly);
    QImageReader leitor(&buf);
    leitor.setAutoTransform(true);
    const QByteArray formato = leitor.format();
    QSize tam = leitor.size();
    if (!tam.isValid() || tam.isEmpty())
        tam = TamanhoDeclarado(dados).isValid() ? TamanhoDeclarado(dados) : tam;
    if (tam.isValid() && (tam.width() <= 0 || tam.height() <= 0))
        throw EImagemInvalida(QStringLiteral("A imagem \"%1\" está vazia (0 x 0 pixels).").arg(origem));
    if (tam.isValid() && qint64(tam.width()) * tam.height() > MaxPixelsImagem)
        throw EImagemInvalida(QStringLiteral("A imagem \"%1\" é grande demais (%2 x %3 pixels). "
                                             "O limite é de %4 megapixels.")
                                  .arg(origem)
                                  .arg(tam.width())
                                  .arg(tam.height())
                                  .arg(MaxPixelsImagem / 1'000'000));
    if (formato.isEmpty() || !leitor.canRead())
        throw EImagemInvalida(QStringLiteral("\"%1\" não é uma imagem válida ou o formato não é suportado "
                                             "(use JPG, PNG ou BMP).")
                                  .arg(origem));
    if (formato == "jpeg" && JpegTruncado(dados))
        throw EImagemInvalida(QStringLiteral("A imagem \"%1\" está incompleta ou danificada.").arg(origem));
    QImage img;
    if (!leitor.read(&img) || img.isNull()) {
        if (leitor.error() == QImageReader::InvalidDataError && !tam.isValid())
            throw EImagemInvalida(QStringLiteral("\"%1\" não é uma imagem válida.").arg(origem));
        throw EImagemInvalida(QStringLiteral("Não foi possível ler a imagem \"%1\": ela está incompleta, "
                                             "danificada ou grande demais.")
                                  .arg(origem));
    }
    if (img.width() <= 0 || img.height() <= 0)
        throw EImagemInvalida(QStringLiteral("A imagem \"%1\" está vazia (0 x 0 pixels).").arg(origem));
    return img;
}

QImage LerImagem(const QString& arquivo)
{
    const QString nome = QFileInfo(arquivo).fileName();
    QFile f(arquivo);
    if (!QFileInfo(arquivo).isFile())
        throw EImagemInvalida(QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(arquivo));
    if (!f.open(QIODevice::ReadOnly))
        throw EImagemInvalida(
            QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(arquivo, f.errorString()));
    if (f.size() > 1024LL * 1024 * 1024)
        throw EImagemInvalida(
            QStringLiteral("O arquivo \"%1\" é grande demais para ser uma imagem.").arg(nome));
    return LerImagem(f, nome);
}
