// The coverage page on the demo catalogue, at the two window sizes people use: the groups with their
// bars, the marks and numbers of each variant.
#include "Tour.h"
#include "TourDemo.h"

#include "uFaixaReferencias.h"
#include "uPrincipal.h"
#include "uTabButton.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
TDemoTour& Demo()
{
    static TDemoTour* demo = NovaDemoTour();
    return *demo;
}

TfrmGaleria* Cobertura(QSize tamanho)
{
    TDemoTour& d = Demo();
    auto* g = new TfrmGaleria(d.global, d.externo);
    g->resize(tamanho);
    g->showNormal();
    g->CarregarReferencias();
    g->resize(tamanho);
    (void)QTest::qWaitForWindowExposed(g);
    QElapsedTimer espera;
    espera.start();
    while (g->Faixa()->BuscandoMiniaturas() && espera.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    g->SelecionarPagina(g->findChild<TTabButton*>(u"btPagina4"_s));
    return g;
}
}  // namespace

static RegistrarJanela rCobertura("cobertura_1600x1000", [] { return Cobertura({1600, 1000}); });
static RegistrarJanela rCoberturaPequena("cobertura_1024x768", [] { return Cobertura({1024, 768}); });
