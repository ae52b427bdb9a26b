// bench-detalhes [N]: median time of N selections of an image detail on the details page (the
// stored 1200 x 900 JPEG read from the catalog, decoded, shown in imgDetalhe and painted) against
// the median of the bare decode of the same bytes. Embedded Firebird in a temporary folder.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCheckBox>
#include <QMenu>
#include <QProgressBar>
#include "Mediana.h"
#include "uAplicacao.h"
#include "uCatalogoDetalhes.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uImagens.h"
#include "uItemGaleria.h"
#include "uKvImage.h"
#include "uLeitorImagem.h"
#include "uPaginaDetalhes.h"
#include "uPrincipal.h"
#include "uServicos.h"
#include "uTabButton.h"
#include "uButtonGallery.h"
#include "uPaginaFotos.h"
#include "uPaginaMarketing.h"
#include "uFaixaReferencias.h"
#include "uSelecao.h"
#include "uAcoes.h"
#include "uPopupGrupo.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A photo-like picture: gradients, shapes and grain, so the JPEG has the size and the decoder the
// work of a real detail photo.
QImage Foto(int semente)
{
    // Four bytes per pixel, which is what allows the rows to be accessed as QRgb further down.
    QImage img(1200, 900, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 1200, 900);
    g.setColorAt(0, QColor(230, 200, 170));
    g.setColorAt(1, QColor(60, 80, 140));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    // Positions and sizes come from i alone, so the shapes are the same in every run: i = 11 is
    // centred at (167, 663) with radii 51 and 41. The seed only shifts the hues, by 11 degrees per
    // step.
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor::fromHsv((i * 37 + semente * 11) % 360, 160, 200, 200));
        p.drawEllipse(QPointF(100 + (i * 97) % 1000, 80 + (i * 53) % 740), 40 + i % 50, 30 + i % 40);
    }
    // Painting must be finished before the pixels are changed directly through scanLine.
    p.end();
    // State of a xorshift generator. It must not be zero, since the shifts would then yield zero
    // forever; a fixed start per seed makes the grain repeatable.
    quint32 x = 2463534242u + quint32(semente);
    for (int y = 0; y < img.height(); ++y) {
        auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int c = 0; c < img.width(); ++c) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            // The remainder runs from 0 to 40, so the offset lies between -20 and 20.
            const int d = int(x % 41) - 20;
            const QRgb o = linha[c];
            // One offset for all three channels changes brightness rather than hue. Without the
            // limits, 250 + 15 = 265 would wrap to 9, because qRgb keeps only the low eight bits.
            linha[c] = qRgb(qBound(0, qRed(o) + d, 255), qBound(0, qGreen(o) + d, 255),
                            qBound(0, qBlue(o) + d, 255));
        }
    }
    return img;
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TAplicacao app(argc, argv);
    // atoi gives 0 for text that is not a number, so such an argument ends up as 3 selections.
    const int n = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    QTemporaryDir tmp;
    const QString dir = QDir(tmp.path()).filePath(u"inst"_s);
    Esquema::CriarInstalacao(dir);
    TdmGlobal global(dir);
    TdmExterno externo(&global);
    DefinirModulos(&global, &externo);
    ServicosDeTeste servicos;
    std::vector<double> bruto, selecao;
    qsizetype tamanho = 0;
    {
        global.sqlConn->Open();
        externo.sqlConn->Open();
        global.sqlConn->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('B1')"_s);
        global.sqlConn->ExecutarTexto(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP,PRODUTO_PP,PADRONIZ_PP) "
                                      "VALUES (GEN_ID(PADRONIZACAO,1),'B1','A')"_s);
        // Two image details, selected in turn, so every selection reads and decodes anew.
        QList<QByteArray> jpegs;
        // The compressed bytes are kept in jpegs as well as stored, so the bare decode later works
        // on the same data that went into the catalog. A different seed gives each detail its own
        // picture.
        for (int k = 0; k < 2; ++k) {
            const QImage f = Foto(k);
            jpegs << Imagens::ComprimirJpeg(f);
            tamanho = jpegs.last().size();
            const int cod =
                Catalogo::InserirDetalhe(global, u"B1"_s, u"A"_s, u"Detalhe %1"_s.arg(k + 1), u"I"_s, u"N"_s);
            Catalogo::GravarImagemDetalhe(global, cod, jpegs.last(),
                                          Imagens::ComprimirJpeg(Imagens::GerarThumb(f)));
        }
        // Lives in this inner block, so the window is gone before the module pointers are cleared
        // and the modules destroyed.
        TfrmGaleria g(&global, &externo);
        g.CarregarReferencias();
        (void)QTest::qWaitForWindowExposed(&g);
        g.Faixa()->SelecionarReferencia(g.Faixa()->RefList().first());
        g.SelecionarPagina(g.findChild<TTabButton*>(u"btPagina%1"_s.arg(1)));
        auto* p = g.findChild<TPaginaDetalhes*>();
        // The loop below indexes details 0 and 1, so anything other than two ends the run before a
        // measurement.
        if (p->Detalhes().size() != 2) {
            std::fprintf(stderr, "esperados 2 detalhes, há %d\n", int(p->Detalhes().size()));
            DefinirModulos(nullptr, nullptr);
            return 1;
        }
        auto* imgDetalhe = p->findChild<TKvImage*>(u"imgDetalhe"_s);
        // Handles events left over from opening the page, so they are not charged to the first
        // selection.
        QCoreApplication::processEvents();
        // The two measures take turns, so both see the same machine load.
        for (int i = 0; i < n; ++i) {
            // Goes 1, 0, 1, 0, so each selection moves to the other detail instead of repeating
            // the one just shown.
            const int k = (i + 1) % 2;
            QElapsedTimer t;
            t.start();
            const QImage img = LerImagemDeDados(jpegs.at(k), u"bench"_s);
            bruto.push_back(t.nsecsElapsed() / 1e6);
            if (img.isNull())
                return 1;
            t.restart();
            // The timed part covers the selection and the painting together. repaint() draws at
            // once, whereas update() would only queue a paint event that falls after the time is
            // taken.
            p->SelecionarDetalhe(p->Detalhes().at(k));
            imgDetalhe->repaint();
            selecao.push_back(t.nsecsElapsed() / 1e6);
        }
        // A message raised during the run means that something other than a plain selection
        // happened, so the figures are discarded and the exit code is 1.
        if (!Mensagens::Mostradas().isEmpty()) {
            std::fprintf(stderr, "mensagem: %s\n", qPrintable(Mensagens::UltimaMensagem()));
            DefinirModulos(nullptr, nullptr);
            return 1;
        }
    }
    // Cleared while both modules still exist, as they are destroyed only when main returns.
    DefinirModulos(nullptr, nullptr);
    const double b = Mediana(bruto), m = Mediana(selecao);
    std::printf("bruto (decodificar o JPEG):   %8.1f ms (mediana de %d)\n", b, n);
    std::printf("seleção do detalhe de imagem: %8.1f ms (mediana de %d)\n", m, n);
    // 13 ms for a selection over 10 ms for the decode prints 1.30. The target is only shown here;
    // the exit code does not depend on it.
    std::printf("razão: %.2f (meta <= 1.3)\n", m / b);
    std::printf("tamanho do JPEG: %lld bytes\n", qint64(tamanho));
    return 0;
}
