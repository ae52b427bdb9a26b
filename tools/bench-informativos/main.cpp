// bench-informativos [N]: selecting an image detail whose picture carries N callouts (10,000 by
// default, written straight into DETALHE_INFORMATIVO as another program would) against selecting
// one without callouts: the time of the selection with its paint, and the resident memory it adds.
// Goals: under 1 s and under 100 MB more than the detail without callouts; the memory goes back
// when the detail without callouts is selected again. Embedded Firebird in a temporary folder.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "uAplicacao.h"
#include "uButtonGallery.h"
#include "uCatalogoDetalhes.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uFaixaReferencias.h"
#include "uImagens.h"
#include "uInformativo.h"
#include "uItemGaleria.h"
#include "uKvImage.h"
#include "uPaginaDetalhes.h"
#include "uPrincipal.h"
#include "uServicos.h"
#include "uTabButton.h"
#include "Memoria.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QImage Foto()
{
    QImage img(1200, 900, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 1200, 900);
    g.setColorAt(0, QColor(230, 200, 170));
    g.setColorAt(1, QColor(60, 80, 140));
    p.fillRect(img.rect(), g);
    return img;
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TAplicacao app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    QTemporaryDir tmp;
    const QString dir = QDir(tmp.path()).filePath(u"inst"_s);
    Esquema::CriarInstalacao(dir);
    TdmGlobal global(dir);
    TdmExterno externo(&global);
    DefinirModulos(&global, &externo);
    ServicosDeTeste servicos;
    double tVazio = 0, tCheio = 0, rssBase = 0, rssVazio = 0, rssCheio = 0, rssDepois = 0;
    int criados = 0;
    {
        global.sqlConn->Open();
        externo.sqlConn->Open();
        global.sqlConn->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('B1')"_s);
        global.sqlConn->ExecutarTexto(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP,PRODUTO_PP,PADRONIZ_PP) "
                                      "VALUES (GEN_ID(PADRONIZACAO,1),'B1','A')"_s);
        const QImage f = Foto();
        int cods[2];
        for (int k = 0; k < 2; ++k) {
            cods[k] =
                Catalogo::InserirDetalhe(global, u"B1"_s, u"A"_s, u"Detalhe %1"_s.arg(k + 1), u"I"_s, u"N"_s);
            Catalogo::GravarImagemDetalhe(global, cods[k], Imagens::ComprimirJpeg(f),
                                          Imagens::ComprimirJpeg(Imagens::GerarThumb(f)));
        }
        // The callouts of the second detail, in five colours, spread over the picture.
        global.sqlConn->ExecutarTexto(
            u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, POSX_IF, POSY_IF, TAMANHO_IF, TITULO_IF, "
            "TEXTO_IF, COR_IF) VALUES (1000000 + :I, %2, MOD(:I * 37, 1170), MOD(:I * 53, 870), 21 + MOD(:I, "
            "3) "
            "* 10, "
            "'Informativo ' || :I, 'Texto ' || :I, 4278190080 + MOD(:I, 5) * 3355443); I = I + 1; END END"_s
                .arg(n)
                .arg(cods[1]));
        TfrmGaleria g(&global, &externo);
        g.resize(1600, 1000);
        g.CarregarReferencias();
        (void)QTest::qWaitForWindowExposed(&g);
        g.Faixa()->SelecionarReferencia(g.Faixa()->RefList().first());
        g.SelecionarPagina(g.findChild<TTabButton*>(u"btPagina%1"_s.arg(1)));
        auto* p = g.findChild<TPaginaDetalhes*>();
        auto* imgDetalhe = p->findChild<TKvImage*>(u"imgDetalhe"_s);
        if (p->Detalhes().size() != 2) {
            std::fprintf(stderr, "esperados 2 detalhes, há %d\n", int(p->Detalhes().size()));
            DefinirModulos(nullptr, nullptr);
            return 1;
        }
        auto selecionar = [&](int k) {
            QElapsedTimer t;
            t.start();
            p->SelecionarDetalhe(p->Detalhes().at(k));
            imgDetalhe->repaint();
            QCoreApplication::processEvents();
            return t.nsecsElapsed() / 1e6;
        };
        // The detail without callouts once first, so the fonts and the statements are warm (the
        // other is not: memory it freed would be reused unseen).
        selecionar(0);
        rssBase = Memoria::RssMB();
        tVazio = selecionar(0);
        rssVazio = Memoria::RssMB();
        tCheio = selecionar(1);
        rssCheio = Memoria::RssMB();
        criados = int(imgDetalhe->findChildren<TKvInformativo*>().size());
        selecionar(0);
        rssDepois = Memoria::RssMB();
        if (!Mensagens::Mostradas().isEmpty()) {
            std::fprintf(stderr, "mensagem: %s\n", qPrintable(Mensagens::UltimaMensagem()));
            DefinirModulos(nullptr, nullptr);
            return 1;
        }
    }
    DefinirModulos(nullptr, nullptr);
    std::printf("informativos no detalhe:             %d (criados %d)\n", n, criados);
    std::printf("seleção sem informativos:            %8.1f ms\n", tVazio);
    std::printf("seleção com %5d informativos:      %8.1f ms (meta < 1000 ms)\n", n, tCheio);
    std::printf("memória residente antes:             %8.1f MB\n", rssBase);
    std::printf("  a mais, detalhe sem informativos:  %8.1f MB\n", rssVazio - rssBase);
    std::printf("  a mais, detalhe com informativos:  %8.1f MB (meta < 100 MB)\n", rssCheio - rssBase);
    std::printf("  a mais, de volta ao sem:           %8.1f MB\n", rssDepois - rssBase);
    return criados == n ? 0 : 1;
}
