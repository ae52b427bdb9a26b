// The coverage page on the demo catalogue, at the two window sizes people use: the groups with their
// bars, the marks and numbers of each variant.
#include "Tour.h"
#include "TourDemo.h"

#include "uBanco.h"
#include "uDmGLobal.h"
#include "uFaixaReferencias.h"
#include "uPrincipal.h"
#include "uTabButton.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The demo catalogue with some details of each kind on its first references, so that the table
// shows complete, short and missing variants.
TDemoTour& Demo()
{
    // The lambda runs once, so both window sizes show the same data and the fixed numbers below
    // are inserted only once. An exception leaves the static unset, and the next window starts
    // over with a new demo.
    static TDemoTour* demo = [] {
        TDemoTour* d = NovaDemoTour();
        TKvConnection& c = *d->global->sqlConn;
        TKvQuery refs(&c, u"SELECT FIRST 8 COD_PR FROM PRODUTO ORDER BY COD_PR"_s);
        refs.Open();
        // cod and id are raised before use, so the first of each is 900001; k is the reference's
        // position, 0 to 7.
        int cod = 900000, id = 900000, k = 0;
        c.Transacao([&](QSqlDatabase&) {
            for (refs.First(); !refs.Eof(); refs.Next(), ++k) {
                const QString ref = refs.AsString(u"COD_PR"_s).trimmed();
                // Adds one detail of the given kind, based on one variant of the reference that
                // has a picture. Kind 3 stores no picture of its own; the others copy the
                // variant's. The casts give Firebird a type for parameters it can't infer in a
                // select list.
                const auto detalhe = [&](const char* tipo) {
                    TKvQuery q(&c,
                               u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TODAS_PADRONIZACOES_DT, "
                               "TIPO_DT, IMAGEM_DT) SELECT FIRST 1 CAST(:C AS INTEGER), PRODUTO_PP, "
                               "PADRONIZ_PP, 'S', "
                               "CAST(:T AS VARCHAR(1)), "
                               "IIF(CAST(:T AS VARCHAR(1)) = '3', NULL, IMAGEM_PP) FROM PADRONIZ_PRODUTO "
                               "WHERE PRODUTO_PP = :R "
                               "AND IMAGEM_PP IS NOT NULL"_s);
                    q.SetParam(u"C"_s, ++cod);
                    q.SetParam(u"T"_s, QString::fromLatin1(tipo));
                    q.SetParam(u"R"_s, ref);
                    q.ExecSQL();
                };
                detalhe("I");
                // Positions 0, 2, 4 and 6 get a kind 3 detail with its frames: 24 at position 4,
                // 25 at the others, so one is a frame short.
                if (k % 2 == 0) {
                    detalhe("3");
                    for (int f = 1; f <= (k == 4 ? 24 : 25); ++f) {
                        TKvQuery q(&c, u"INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA, IMAGEM) "
                                       "VALUES (:I, :D, 1, :F, 'q')"_s);
                        q.SetParam(u"I"_s, ++id);
                        // cod still holds the number of the kind 3 detail just added, which ties
                        // the frames to it; adding another detail before this loop would break
                        // that.
                        q.SetParam(u"D"_s, cod);
                        q.SetParam(u"F"_s, f);
                        q.ExecSQL();
                    }
                }
                // Positions 0, 3 and 6.
                if (k % 3 == 0)
                    detalhe("V");
            }
        });
        return d;
    }();
    return *demo;
}

TfrmGaleria* Cobertura(QSize tamanho)
{
    TDemoTour& d = Demo();
    auto* g = new TfrmGaleria(d.global, d.externo);
    g->resize(tamanho);
    g->showNormal();
    g->CarregarReferencias();
    // Set again after showing and loading, so that the picture has the size in its name whatever
    // those steps did to it.
    g->resize(tamanho);
    (void)QTest::qWaitForWindowExposed(g);
    QElapsedTimer espera;
    espera.start();
    while (g->Faixa()->BuscandoMiniaturas() && espera.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The page is chosen after the thumbnails have arrived or the 30 seconds have passed.
    g->SelecionarPagina(g->findChild<TTabButton*>(u"btPagina4"_s));
    return g;
}
}  // namespace

static RegistrarJanela rCobertura("cobertura_1600x1000", [] { return Cobertura({1600, 1000}); });
static RegistrarJanela rCoberturaPequena("cobertura_1024x768", [] { return Cobertura({1024, 768}); });
