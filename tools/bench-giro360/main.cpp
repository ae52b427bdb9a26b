// bench-giro360 [N] [LARGURA ALTURA]: a turntable's folder of N pictures (default 36 JPEG of
// 6000 x 4000, a product turning on a light background) made into a 360 detail stored in an
// embedded catalog: reading and checking every file, the 25 frames read small for the crop and the
// check, then each read for the crop, fitted, encoded with its thumbnail and stored in one
// transaction. Against it, the single-threaded raw work on the same 25 files (decode whole, crop,
// scale, encode picture and thumbnail; no database). Prints both wall times, their ratio (target:
// at most 0.75 on a 2-core machine) and the peak resident memory of the run.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QtMath>
#include <cstdio>

#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uGiro360.h"
#include "uImagens.h"
#include "uLeitorImagem.h"
#include "uRecorte.h"
#include "Memoria.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Shot i of n: a shoe-like shape turning, gradients and a texture so the codecs have real work.
QImage Foto(QSize tam, int i, int n)
{
    QImage img(tam, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient fundo(0, 0, 0, tam.height());
    fundo.setColorAt(0, QColor(253, 253, 252));
    fundo.setColorAt(1, QColor(246, 246, 244));
    p.fillRect(img.rect(), fundo);
    p.setRenderHint(QPainter::Antialiasing);
    const double k = tam.width() / 1200.0, a = 2 * M_PI * i / n;
    const double largura = (220 + 480 * std::abs(std::cos(a))) * k,
                 meio = tam.width() / 2 + 30 * k * std::sin(a);
    QLinearGradient couro(0, 300 * k, 0, 560 * k);
    couro.setColorAt(0, QColor(150, 90, 50));
    couro.setColorAt(1, QColor(90, 50, 25));
    p.setPen(Qt::NoPen);
    p.setBrush(couro);
    p.drawRoundedRect(QRectF(meio - largura / 2, 330 * k, largura, 210 * k), 90 * k, 90 * k);
    p.setBrush(QColor(40, 28, 20));
    p.drawRect(QRectF(meio - largura / 2 - 15 * k, 520 * k, largura + 30 * k, 40 * k));
    for (int t = 0; t < 400; ++t) {
        p.setBrush(QColor::fromHsv((t * 7) % 40 + 15, 120, 110 + t % 80, 120));
        p.drawEllipse(
            QPointF(meio + ((t * 37) % 100 - 50) / 100.0 * largura * 0.9, (350 + (t * 53) % 170) * k), 3 * k,
            3 * k);
    }
    return img;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int n = std::max(25, argc > 1 ? std::atoi(argv[1]) : 36);
    const QSize tam(argc > 3 ? std::atoi(argv[2]) : 6000, argc > 3 ? std::atoi(argv[3]) : 4000);
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(u"inst"_s), pasta = tmp.filePath(u"mesa"_s);
    QDir().mkpath(pasta);
    Esquema::CriarInstalacao(dir);
    TdmGlobal global(dir);
    global.sqlConn->Open();
    global.sqlConn->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('1020')"_s);
    global.sqlConn->ExecutarTexto(
        u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP) VALUES (1, '1020', '01', 1)"_s);

    std::printf("Preparando %d fotos de %d x %d...\n", n, tam.width(), tam.height());
    QStringList arquivos;
    for (int i = 0; i < n; ++i) {
        const QString c = QDir(pasta).filePath(u"giro_%1.jpg"_s.arg(i + 1));
        Foto(tam, i, n).save(c, "JPEG", 90);
        arquivos << c;
    }

    // The whole run, as galvora-admin spin and the window do it.
    Memoria::ZerarPico();
    QElapsedTimer t;
    t.start();
    const Giro360::TGiro g = Giro360::Analisar(Giro360::Entradas({pasta}));
    if (!g.Pronto()) {
        std::fprintf(stderr, "%s\n", qPrintable(g.Erro));
        return 1;
    }
    const double analise = t.elapsed() / 1000.0;
    QList<Imagens::TImagemPreparada> quadros;
    if (!Giro360::Preparar(g, g.Recorte, quadros))
        return 1;
    Giro360::Gravar(global, {u"1020"_s, u"01"_s, Giro360::DescricaoPadrao, 0}, quadros);
    const double giro = t.elapsed() / 1000.0;
    const double pico = Memoria::PicoMB();
    quadros.clear();

    // The raw work on the same 25 files, one after the other, with the same crop.
    t.restart();
    for (const Giro360::TQuadro& q : g.Quadros) {
        const QImage img = LerImagem(g.Arquivos[q.Arquivo].Caminho);
        const Imagens::TImagemPreparada p =
            Imagens::Preparar(Imagens::CropToCanvas(img, g.Recorte, TamanhoImagem));
        if (p.Imagem.isEmpty() || p.Thumb.isEmpty())
            std::abort();
    }
    const double bruto = t.elapsed() / 1000.0;

    std::printf("núcleos: %d\n", QThread::idealThreadCount());
    std::printf("%s\n", qPrintable(Giro360::TextoRecorte(g.Recorte, g.Tamanho)));
    std::printf(
        "trabalho bruto em uma thread (25 quadros: decodificar, recortar, reduzir, codificar): %.2f s\n",
        bruto);
    std::printf("giro 360 (%d arquivos até gravado; leitura e verificação: %.2f s): %.2f s\n", n, analise,
                giro);
    std::printf("razão giro / bruto: %.2f (meta: no máximo 0,75)\n", giro / bruto);
    std::printf("pico de memória do giro: %.0f MB\n", pico);
    return 0;
}
