// bench-360 [N]: median time of one tick of the 360-degree player (the timer handler: the next
// frame's stored JPEG decoded and handed to the detail viewer, the strip's selection moved) against
// the median of the bare decode of the same frames; also the tick with the window's paint. The frames are
// read from a real catalog (embedded Firebird in a temporary folder) once, as the player does; the ticks
// touch no database.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Mediana.h"
#include "uAplicacao.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uImagens.h"
#include "uInformativos.h"
#include "uKvHorzScrollBox.h"
#include "uKvImage.h"
#include "uPlayer360.h"
#include "uServicos.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// One turn step of a product-like picture, so the decoder has real work.
QImage Quadro(int i)
{
    QImage img(1200, 900, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 1200, 900);
    g.setColorAt(0, QColor(235, 235, 240));
    g.setColorAt(1, QColor(150, 160, 175));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(600, 450);
    p.rotate(i * 360.0 / 25);
    for (int k = 0; k < 30; ++k) {
        p.setBrush(QColor::fromHsv((k * 29) % 360, 150, 190));
        p.drawEllipse(QPointF(-350 + k * 24, (k % 5) * 40 - 80), 60 + k % 30, 40 + k % 20);
    }
    return img;
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TAplicacao app(argc, argv);
    const int n = argc > 1 ? std::max(25, std::atoi(argv[1])) : 100;
    QTemporaryDir tmp;
    const QString dir = QDir(tmp.path()).filePath(u"inst"_s);
    ServicosDeTeste servicos;

    Esquema::CriarInstalacao(dir);
    TdmGlobal global(dir);
    global.sqlConn->Open();
    const int detalhe = Detalhes360::Criar(global, u"B1"_s, u"A"_s, u"Detalhe 1"_s, {}, {});
    const auto vazios = Detalhes360::LerFrames(global, detalhe);
    std::vector<QByteArray> jpegs;
    for (int i = 0; i < int(vazios.size()); ++i) {
        jpegs.push_back(Imagens::ComprimirJpeg(Quadro(i)));
        Detalhes360::GravarFrame(global, vazios[i].ID, jpegs.back(), {});
    }

    // The player in a window the size of the details page's viewer and strip.
    QWidget janela;
    janela.resize(900, 640);
    auto* img = new TKvImage(&janela);
    img->setGeometry(0, 0, 656, 492);
    auto* tira = new TKvHorzScrollBox(&janela);
    tira->setGeometry(5, 500, 656, 121);
    auto* player = new TPlayer360(tira, img, &janela);
    player->move(700, 20);
    player->CarregarFrames360(global, detalhe);
    janela.show();
    (void)QTest::qWaitForWindowExposed(&janela);
    global.sqlConn->Close();  // playing needs no database

    // Interleaved, so that the load of a shared machine weighs on both alike: the bare decode of
    // the frame the next tick shows, the tick itself (decode, hand over to the viewer, move the
    // strip's selection), and the tick with the paint that follows it in the event loop.
    std::vector<double> bruto, tique, comPintura;
    const QSlider* barra = player->findChild<QSlider*>(u"sld360"_s);
    for (int i = 0; i < n; ++i) {
        const int proximo = (barra->value() + 1) % int(jpegs.size());
        QElapsedTimer t;
        t.start();
        const QImage q = Imagens::Decodificar(jpegs[proximo]);
        bruto.push_back(t.nsecsElapsed() / 1e6);
        if (q.size() != TamanhoImagem)
            return 1;
        t.restart();
        player->timer360Timer();
        tique.push_back(t.nsecsElapsed() / 1e6);
        janela.repaint();
        comPintura.push_back(t.nsecsElapsed() / 1e6);
    }
    if (!Mensagens::Mostradas().isEmpty()) {
        std::fprintf(stderr, "mensagem: %s\n", qPrintable(Mensagens::UltimaMensagem()));
        return 1;
    }
    // The median, and the best of the runs: on a shared machine the best run is the one the other
    // processes disturbed least.
    const double b = Mediana(bruto), m = Mediana(tique), p = Mediana(comPintura);
    const double bMin = *std::min_element(bruto.begin(), bruto.end());
    const double mMin = *std::min_element(tique.begin(), tique.end());
    std::printf("                                  mediana     melhor (de %d)\n", n);
    std::printf("decodificação de um quadro:     %8.2f ms  %8.2f ms\n", b, bMin);
    std::printf(
        "tique do player 360:            %8.2f ms  %8.2f ms (decodificar e entregar ao visualizador)\n", m,
        mMin);
    std::printf("tique com a pintura da janela:  %8.2f ms             (período do timer: 80 ms)\n", p);
    std::printf("razão tique / decodificação: %.2f na mediana, %.2f no melhor (meta <= 1.3)\n", m / b,
                mMin / bMin);
    return 0;
}
