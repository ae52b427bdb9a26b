// The trash: the catalog window right after a detail was removed, with the undo bar (at the two
// window sizes people use), and the "Lixeira" window holding removals of every kind.
#include "Tour.h"
#include "TourDemo.h"

#include "uBarraDesfazer.h"
#include "uCatalogo.h"
#include "uCatalogoDetalhes.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uFaixaReferencias.h"
#include "uFrmLixeira.h"
#include "uItemGaleria.h"
#include "uMarketing.h"
#include "uPrincipal.h"
#include "uSelecao.h"
#include "uTabButton.h"

#include <QTest>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;

namespace {
TDemoTour& Demo()
{
    static TDemoTour* demo = NovaDemoTour();
    return *demo;
}

// The details page of the first reference with at least two details, the first one removed.
QWidget* JanelaComBarra(QSize Tamanho)
{
    TDemoTour& d = Demo();
    TBarraDesfazer::setDuracao(600000);
    auto* g = new TfrmGaleria(d.global, d.externo);
    g->resize(Tamanho);
    g->CarregarReferencias();
    g->showNormal();
    g->resize(Tamanho);
    g->SelecionarPagina(g->findChild<TTabButton*>(u"btPagina%1"_s.arg(1)));
    // A detail of the selected variant, just removed.
    TItemGaleria* ref = g->Faixa()->RefList().value(2);
    if (!ref)
        return g;
    g->Faixa()->SelecionarReferencia(ref);
    TItemGaleria* var = g->Selecao()->Padronizacao();
    if (!var)
        return g;
    const int cod = Catalogo::InserirDetalhe(*d.global, ref->Reference(), var->KeyValue(),
                                             u"Palmilha em destaque"_s, u"I"_s, u"N"_s);
    Catalogo::ExcluirDetalhe(*d.global, cod);
    g->Selecao()->RecarregarReferencia();
    return g;
}
}  // namespace

static RegistrarJanela rBarraGrande("lixeira_desfazer_1600x1000", [] {
    return JanelaComBarra({1600, 1000});
});
static RegistrarJanela rBarraPequena("lixeira_desfazer_1024x768", [] { return JanelaComBarra({1024, 768}); });

static RegistrarJanela rJanela("lixeira_janela", [] {
    TDemoTour& d = Demo();
    // One removal of each kind the demo has, as people make them.
    // Who removed them: nobody logs in here, so the system's account names the person.
    qputenv("USER", "ANA");
    TKvQuery var(d.global->sqlConn,
                 u"SELECT FIRST 1 PRODUTO_PP, PADRONIZ_PP FROM PADRONIZ_PRODUTO ORDER BY COD_PP"_s);
    var.Open();
    if (!var.IsEmpty())
        Catalogo::ExcluirDetalhe(*d.global,
                                 Catalogo::InserirDetalhe(*d.global, var.AsString(u"PRODUTO_PP"_s),
                                                          var.AsString(u"PADRONIZ_PP"_s),
                                                          u"Solado antiderrapante"_s, u"I"_s, u"N"_s));
    TKvQuery marketing(d.global->sqlConn, u"SELECT FIRST 1 COD_MK FROM MARKETING"_s);
    marketing.Open();
    if (!marketing.IsEmpty())
        Marketing::Excluir(*d.global, marketing.AsInteger(u"COD_MK"_s));
    TKvQuery caixa(d.externo->sqlConn, u"SELECT FIRST 1 COD_PG FROM PADRONIZ_GRADE ORDER BY COD_PG"_s);
    caixa.Open();
    if (!caixa.IsEmpty())
        d.externo->ExcluirCaixa(caixa.AsInteger(u"COD_PG"_s));
    TKvQuery produto(d.global->sqlConn, u"SELECT FIRST 1 COD_PR FROM PRODUTO ORDER BY COD_PR DESC"_s);
    produto.Open();
    if (!produto.IsEmpty())
        Catalogo::ExcluirProdutos(*d.global, {produto.AsString(u"COD_PR"_s)});
    auto* dlg = new TfrmLixeira(d.global, d.externo, nullptr);
    dlg->Carregar();
    return dlg;
});

// The "Lixeira" window right after "Restaurar": it says what came back.
static RegistrarJanela rRestaurado("lixeira_restaurado", [] {
    TDemoTour& d = Demo();
    qputenv("USER", "ANA");
    TKvQuery var(d.global->sqlConn,
                 u"SELECT FIRST 1 PRODUTO_PP, PADRONIZ_PP FROM PADRONIZ_PRODUTO ORDER BY COD_PP"_s);
    var.Open();
    if (!var.IsEmpty())
        Catalogo::ExcluirDetalhe(*d.global, Catalogo::InserirDetalhe(*d.global, var.AsString(u"PRODUTO_PP"_s),
                                                                     var.AsString(u"PADRONIZ_PP"_s),
                                                                     u"Palmilha de gel"_s, u"I"_s, u"N"_s));
    auto* dlg = new TfrmLixeira(d.global, d.externo, nullptr);
    dlg->Carregar();
    if (auto* grid = dlg->findChild<QTableWidget*>(u"gridLixeira"_s); grid && grid->rowCount() > 0) {
        grid->selectRow(0);
        dlg->btRestaurarClick();
    }
    return dlg;
});
