// bench-fotos [N]: median time of N variant photo imports (a 1200 x 900 PNG chosen in the open
// dialog, decoded, compressed by the JPEG rule with its thumbnail, stored, the variant and reference
// tiles updated and the photo read back and painted) against the median of the bare work on the
// same file: decode, photo JPEG and thumbnail JPEG. Embedded Firebird in a temporary folder.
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
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uImagens.h"
#include "uItemGaleria.h"
#include "uKvImage.h"
#include "uLeitorImagem.h"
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

// A photo-like picture: gradients and shapes, so the encoders have real work.
QImage Foto()
{
    QImage img(1200, 900, QImage::Format_ARGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 1200, 900);
    g.setColorAt(0, QColor(230, 200, 170));
    g.setColorAt(1, QColor(60, 80, 140));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor::fromHsv((i * 37) % 360, 160, 200, 200));
        p.drawEllipse(QPointF(100 + (i * 97) % 1000, 80 + (i * 53) % 740), 40 + i % 50, 30 + i % 40);
    }
    return img;
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TAplicacao app(argc, argv);
    const int n = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    QTemporaryDir tmp;
    qputenv("HOME", tmp.path().toUtf8());  // cache.jpg goes to this run's documents folder
    const QString dir = QDir(tmp.path()).filePath(u"inst"_s);
    const QString png = QDir(tmp.path()).filePath(u"foto.png"_s);
    Foto().save(png);

    std::vector<double> bruto;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        const QImage img = LerImagem(png);
        const QByteArray a = Imagens::ComprimirJpeg(img);
        const QByteArray b = Imagens::ComprimirJpeg(Imagens::GerarThumb(img));
        bruto.push_back(t.nsecsElapsed() / 1e6);
        if (a.isEmpty() || b.isEmpty())
            return 1;
    }

    Esquema::CriarInstalacao(dir);
    TdmGlobal global(dir);
    TdmExterno externo(&global);
    DefinirModulos(&global, &externo);
    ServicosDeTeste servicos;
    std::vector<double> importacao;
    {
        global.sqlConn->Open();
        externo.sqlConn->Open();
        global.sqlConn->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('B1')"_s);
        for (const char* v : {"A", "B"})
            global.sqlConn->ExecutarTexto(
                QStringLiteral("INSERT INTO PADRONIZ_PRODUTO (COD_PP,PRODUTO_PP,PADRONIZ_PP) "
                               "VALUES (GEN_ID(PADRONIZACAO,1),'B1','%1')")
                    .arg(QString::fromLatin1(v)));
        TfrmGaleria g(&global, &externo);
        g.CarregarReferencias();
        (void)QTest::qWaitForWindowExposed(&g);
        g.Faixa()->SelecionarReferencia(g.Faixa()->RefList().first());
        for (int i = 0; i < n; ++i) {
            Arquivos::EscolherProximo(png);
            QElapsedTimer t;
            t.start();
            g.findChild<TPaginaFotos*>()->imagemProdutoDblClick(g.findChild<TKvImage*>(u"imagemProduto"_s));
            g.repaint();
            importacao.push_back(t.nsecsElapsed() / 1e6);
        }
        if (!Mensagens::Mostradas().isEmpty()) {
            std::fprintf(stderr, "mensagem: %s\n", qPrintable(Mensagens::UltimaMensagem()));
            DefinirModulos(nullptr, nullptr);
            return 1;
        }
    }
    DefinirModulos(nullptr, nullptr);
    const double b = Mediana(bruto), m = Mediana(importacao);
    std::printf("bruto (decodificar + 2 JPEG): %8.1f ms (mediana de %d)\n", b, n);
    std::printf("importação da foto:           %8.1f ms (mediana de %d)\n", m, n);
    std::printf("razão: %.2f (meta <= 1.2)\n", m / b);
    return 0;
}
