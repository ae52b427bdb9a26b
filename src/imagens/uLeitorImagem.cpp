#include "uLeitorImagem.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <climits>
#include <turbojpeg.h>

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

namespace {

// A reader whose picture passed every check before decoding: format told by the first bytes,
// declared size within the limits, not cut short.
struct TLeitorVerificado {
    QByteArray copia;  // shares the bytes; QBuffer needs a non-const array
    QBuffer buf;
    QImageReader leitor;
    QByteArray formato;
    QSize tamanho;  // declared, before turning; invalid when the header doesn't say
};

void Verificar(TLeitorVerificado& v, const QByteArray& dados, const QString& origem)
{
    LimitarAlocacao();
    if (dados.isEmpty())
        throw EImagemInvalida(QStringLiteral("O arquivo \"%1\" está vazio.").arg(origem));
    const QByteArray formato = FormatoDetectado(dados.left(16));
    if (formato.isEmpty())
        throw FormatoNaoSuportado(origem);
    if (dados.size() > MaxBytesImagem)
        throw ArquivoGrandeDemais(origem);
    v.copia = dados;
    v.buf.setBuffer(&v.copia);
    v.buf.open(QIODevice::ReadOnly);
    v.formato = formato;
    // Only the detected format's decoder, never one guessed from the content.
    QImageReader& leitor = v.leitor;
    leitor.setDevice(&v.buf);
    leitor.setFormat(formato);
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
    v.tamanho = tam;
}

QImage Decodificar(TLeitorVerificado& v, const QString& origem)
{
    QImageReader& leitor = v.leitor;
    const QSize tam = v.tamanho;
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

// The JPEG decoded at a reduced scale straight into 32-bit pixels (fitted into caixa); a null image when the
// decoder refuses it (the whole-picture path then decides).
QImage JpegReduzido(const QByteArray& dados, QSize caixa)
{
    tjhandle h = tjInitDecompress();
    if (!h)
        return {};
    struct TLiberar {
        tjhandle h;
        ~TLiberar() { tjDestroy(h); }
    } liberar{h};
    const auto* bytes = reinterpret_cast<const unsigned char*>(dados.constData());
    const auto n = static_cast<unsigned long>(dados.size());
    int largura = 0, altura = 0, subamostragem = 0, cores = 0;
    if (tjDecompressHeader3(h, bytes, n, &largura, &altura, &subamostragem, &cores) != 0 || largura <= 0 ||
        altura <= 0)
        return {};
    int fatores = 0;
    const tjscalingfactor* lista = tjGetScalingFactors(&fatores);
    if (!lista)
        return {};
    // The size the picture is shown at, fitted into the box, and the smallest reduction that
    // still covers it.
    const double s = qMin(double(caixa.width()) / largura, double(caixa.height()) / altura);
    if (s >= 1)
        return {};
    const double alvoL = largura * s, alvoA = altura * s;
    int melhorL = largura, melhorA = altura;
    for (int i = 0; i < fatores; ++i) {
        // Halves, quarters and eighths: the reductions the decoder does fastest.
        const tjscalingfactor f = lista[i];
        if (f.num != 1 || (f.denom != 2 && f.denom != 4 && f.denom != 8))
            continue;
        const int l = TJSCALED(largura, f), a = TJSCALED(altura, f);
        if (l + 1 >= alvoL && a + 1 >= alvoA && qint64(l) * a < qint64(melhorL) * melhorA) {
            melhorL = l;
            melhorA = a;
        }
    }
    if (melhorL == largura && melhorA == altura)
        return {};
    QImage img(melhorL, melhorA, QImage::Format_RGB32);
    if (img.isNull())
        return {};
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    const int formato = TJPF_BGRA;  // QImage's 0xAARRGGBB, byte by byte; alpha comes out 0xFF
#else
    const int formato = TJPF_ARGB;
#endif
    if (tjDecompress2(h, bytes, n, img.bits(), melhorL, int(img.bytesPerLine()), melhorA, formato,
                      TJFLAG_STOPONWARNING) != 0)
        return {};
    return img;
}

}  // namespace

QImage LerImagemDeDados(const QByteArray& dados, const QString& origem)
{
    TLeitorVerificado v;
    Verificar(v, dados, origem);
    return Decodificar(v, origem);
}

QSize VerificarImagem(const QByteArray& dados, const QString& origem)
{
    TLeitorVerificado v;
    Verificar(v, dados, origem);
    return v.tamanho;
}

QImage LerImagemReduzida(const QByteArray& dados, const QString& origem, QSize caixa, QSize* tamanho)
{
    TLeitorVerificado v;
    Verificar(v, dados, origem);
    // A turned JPEG (EXIF orientation) goes the whole way, where Qt turns it.
    const bool reduzir = v.formato == "jpeg" && v.tamanho.isValid() && caixa.isValid() && !caixa.isEmpty() &&
                         v.leitor.transformation() == QImageIOHandler::TransformationNone &&
                         (caixa.width() < v.tamanho.width() || caixa.height() < v.tamanho.height());
    if (reduzir) {
        QImage img = JpegReduzido(dados, caixa);
        if (!img.isNull()) {
            if (tamanho)
                *tamanho = v.tamanho;
            return img;
        }
    }
    QImage img = Decodificar(v, origem);
    if (tamanho)
        *tamanho = img.size();
    return img;
}

QImage LerImagemEmTamanho(const QByteArray& dados, const QString& origem, QSize caixa)
{
    TLeitorVerificado v;
    Verificar(v, dados, origem);
    const bool comCaixa = caixa.isValid() && !caixa.isEmpty();
    QImage img;
    if (comCaixa && v.formato == "jpeg" && v.tamanho.isValid() &&
        v.leitor.transformation() == QImageIOHandler::TransformationNone)
        img = JpegReduzido(dados, caixa);
    if (img.isNull()) {
        if (comCaixa && v.tamanho.isValid() &&
            qint64(v.tamanho.width()) * v.tamanho.height() > MaxPixelsMiniatura)
            throw EImagemInvalida(QStringLiteral("A imagem \"%1\" é grande demais para uma miniatura "
                                                 "(%2 x %3 pixels).")
                                      .arg(origem)
                                      .arg(v.tamanho.width())
                                      .arg(v.tamanho.height()));
        img = Decodificar(v, origem);
    }
    if (comCaixa && (img.width() > caixa.width() || img.height() > caixa.height()))
        img = img.scaled(caixa, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

QImage LerImagemRapida(const QByteArray& dados, const QString& origem)
{
    TLeitorVerificado v;
    Verificar(v, dados, origem);
    if (v.formato == "jpeg")
        v.leitor.setQuality(40);
    return Decodificar(v, origem);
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
