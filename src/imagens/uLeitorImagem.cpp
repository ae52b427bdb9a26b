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

// Width and height a PNG or BMP header declares, for data the decoder refuses to describe. Worked
// out in 64 bits (a BMP may declare a width of INT_MIN) and held to INT_MAX.
static QSize TamanhoDeclarado(const QByteArray& d)
{
    auto u8 = [&](qsizetype i) { return quint32(static_cast<unsigned char>(d[i])); };
    auto limitar = [](qint64 v) { return int(qMin<qint64>(v < 0 ? -v : v, INT_MAX)); };
    if (d.size() >= 24 && d.startsWith("\x89PNG\r\n\x1a\n"))
        return QSize(limitar((u8(16) << 24) | (u8(17) << 16) | (u8(18) << 8) | u8(19)),
                     limitar((u8(20) << 24) | (u8(21) << 16) | (u8(22) << 8) | u8(23)));
    if (d.size() >= 26 && d.startsWith("BM")) {
        const qint32 w = qint32(u8(18) | (u8(19) << 8) | (u8(20) << 16) | (u8(21) << 24));
        const qint32 h = qint32(u8(22) | (u8(23) << 8) | (u8(24) << 16) | (u8(25) << 24));
        return QSize(limitar(w), limitar(h));
    }
    return QSize();
}

// The formats read, told by their first bytes whatever the file is called: anything else (SVG,
// GIF, ICO, PPM, XPM ...) is refused before the decoder looks at it.
static QByteArray FormatoDetectado(const QByteArray& inicio)
{
    if (inicio.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (inicio.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (inicio.startsWith("BM"))
        return "bmp";
    return {};
}

bool BmpTruncado(const QByteArray& d)
{
    auto u8 = [&](qsizetype i) { return quint32(static_cast<unsigned char>(d[i])); };
    auto le16 = [&](qsizetype i) { return u8(i) | (u8(i + 1) << 8); };
    auto le32 = [&](qsizetype i) { return u8(i) | (u8(i + 1) << 8) | (u8(i + 2) << 16) | (u8(i + 3) << 24); };
    if (d.size() < 26 || !d.startsWith("BM"))
        return true;
    const qint64 inicioPixels = le32(10), cabecalho = le32(14);
    qint64 largura, altura, bits, compressao = 0, tamanhoDados = 0;
    if (cabecalho == 12) {  // OS/2 header: 16-bit sizes, never compressed
        largura = le16(18);
        altura = le16(20);
        bits = le16(24);
    } else {
        if (d.size() < 38)
            return true;
        largura = qint32(le32(18));
        altura = qint32(le32(22));
        bits = le16(28);
        compressao = le32(30);
        tamanhoDados = le32(34);
    }
    qint64 esperado;
    if (compressao == 0 || compressao == 3 || compressao == 6) {  // plain rows, 4-byte aligned
        const qint64 linha = (qAbs(largura) * bits + 31) / 32 * 4;
        esperado = inicioPixels + linha * qAbs(altura);
    } else if (compressao == 1 || compressao == 2) {  // run-length: the header says how much
        esperado = inicioPixels + qMax<qint64>(tamanhoDados, 1);
    } else {
        return false;  // left to the decoder
    }
    return d.size() < esperado;
}

static EImagemInvalida ArquivoGrandeDemais(const QString& origem)
{
    return EImagemInvalida(QStringLiteral("O arquivo \"%1\" é grande demais para ser uma imagem "
                                          "(o limite é de %2 MB).")
                               .arg(origem)
                               .arg(MaxBytesImagem / (1024 * 1024)));
}

static EImagemInvalida FormatoNaoSuportado(const QString& origem)
{
    return EImagemInvalida(QStringLiteral("\"%1\" não é uma imagem válida ou o formato não é suportado "
                                          "(use JPG, PNG ou BMP).")
                               .arg(origem));
}

QImage LerImagem(QIODevice& dev, const QString& origem)
{
    LimitarAlocacao();
    // The format first, from the first bytes; then at most MaxBytesImagem, in pieces, so a
    // huge stream is refused without being held.
    const QByteArray inicio = dev.peek(16);
    if (!inicio.isEmpty() && FormatoDetectado(inicio).isEmpty())
        throw FormatoNaoSuportado(origem);
    if (!dev.isSequential() && dev.size() - dev.pos() > MaxBytesImagem)
        throw ArquivoGrandeDemais(origem);
    QByteArray dados;
    while (true) {
        const QByteArray parte = dev.read(qMin<qint64>(4 * 1024 * 1024, MaxBytesImagem + 1 - dados.size()));
        if (parte.isEmpty())
            break;
        dados.append(parte);
        if (dados.size() > MaxBytesImagem)
            throw ArquivoGrandeDemais(origem);
    }
    return LerImagemDeDados(dados, origem);
}

QImage LerImagemDeDados(const QByteArray& dados, const QString& origem)
{
    LimitarAlocacao();
    if (dados.isEmpty())
        throw EImagemInvalida(QStringLiteral("O arquivo \"%1\" está vazio.").arg(origem));
    const QByteArray formato = FormatoDetectado(dados.left(16));
    if (formato.isEmpty())
        throw FormatoNaoSuportado(origem);
    if (dados.size() > MaxBytesImagem)
        throw ArquivoGrandeDemais(origem);
    QByteArray copia = dados;  // shares the bytes; QBuffer needs a non-const array
    QBuffer buf(&copia);
    buf.open(QIODevice::ReadOnly);
    // Only the detected format's decoder, never one guessed from the content.
    QImageReader leitor(&buf, formato);
    leitor.setAutoDetectImageFormat(false);
    leitor.setAutoTransform(true);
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
    if (!leitor.canRead())
        throw FormatoNaoSuportado(origem);
    if ((formato == "jpeg" && JpegTruncado(dados)) || (formato == "bmp" && BmpTruncado(dados)))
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
    return LerImagem(f, nome);
}
