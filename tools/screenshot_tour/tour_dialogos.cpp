// The search and housekeeping dialogs on the demo installation: both product searches with
// results, the out-of-line list and the blocked-variant check under way. The demo is made once
// per run by the galvora-admin next to the tour ("galvora-admin demo DIR").
#include "Tour.h"
#include "TourDemo.h"

#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uExcluirLinha.h"
#include "uExcluirPadronizacaoBloqueada.h"
#include "uPesquisaProduto.h"
#include "uPesquisaProdutoZivovero.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <stdexcept>

namespace {
// The demo installation of the dialogs' pictures.
TDemoTour& Demo()
{
    static TDemoTour* demo = NovaDemoTour();
    return *demo;
}

QStringList CodigosDoCatalogo()
{
    TKvQuery q(Demo().global->sqlConn, QStringLiteral("SELECT COD_PR FROM PRODUTO ORDER BY COD_PR"));
    q.Open();
    QStringList r;
    for (; !q.Eof(); q.Next())
        r << q.AsString(QStringLiteral("COD_PR"));
    return r;
}

// The references as the main window loads them: catalog rows enriched with the ERP classification.
QList<TReferenciaPesquisa> Referencias()
{
    TdmGlobal* g = Demo().global;
    TdmExterno* e = Demo().externo;
    g->sqlProdutos.Reopen();
    QList<TReferenciaPesquisa> r;
    for (g->sqlProdutos.First(); !g->sqlProdutos.Eof(); g->sqlProdutos.Next()) {
        TReferenciaPesquisa ref;
        ref.Reference = g->sqlProdutos.AsString(QStringLiteral("COD_PR"));
        ref.Text = g->sqlProdutos.AsString(QStringLiteral("TEXT_PR"));
        e->sqlProdutoInfo.Close();
        e->sqlProdutoInfo.SetParam(QStringLiteral("PRODUTO"), ref.Reference);
        e->sqlProdutoInfo.Open();
        if (!e->sqlProdutoInfo.IsEmpty()) {
            auto v = [e](const char* c) { return e->sqlProdutoInfo.AsString(QString::fromLatin1(c)); };
            ref.Linha = v("LINHA_PR");
            ref.LinhaDescr = v("LINHA_DESCRICAO");
            ref.Grupo = v("GRUPO_PR");
            ref.GrupoDescr = v("GRUPO_DESCRICAO");
            ref.Colecao = v("COLECAO_PR");
            ref.ColecaoDescr = v("COLECAO_DESCRICAO");
            ref.Marca = v("MARCA_PR");
            ref.MarcaDescr = v("MARCA_DESCRICAO");
            ref.EmLinha = v("EMLINHA_PR");
        }
        r << ref;
    }
    return r;
}

// The check window as it looks while it runs: the check itself is not started.
class TVerificacaoParada : public TfrmExcluirPadronizacaoBloqueada {
public:
    using TfrmExcluirPadronizacaoBloqueada::TfrmExcluirPadronizacaoBloqueada;

protected:
    void showEvent(QShowEvent* e) override { QWidget::showEvent(e); }
};

RegistrarJanela adicionar("dialogo_adicionar_produtos", [] {
    auto* f = new TfrmPesquisaProduto(Demo().externo);
    f->setProdutos(TfrmPesquisaProduto::ListaLiteral(CodigosDoCatalogo()));
    f->Pesquisar();
    for (int linha : {1, 2, 4})
        f->findChild<TKvTabelaMemoria*>(QStringLiteral("tabPesquisa"))
            ->setValor(linha, QStringLiteral("SELECAO"), true);
    return f;
});

RegistrarJanela pesquisar("dialogo_pesquisar_produto", [] {
    auto* f = new TfrmPesquisaProdutoZivovero(Demo().externo, Referencias());
    f->findChild<QLineEdit*>(QStringLiteral("edtProduto"))->setText(QStringLiteral("couro"));
    f->Pesquisar();
    if (f->findChild<TKvTabelaMemoria*>(QStringLiteral("cdsProdutos"))->RecordCount() > 1)
        f->findChild<TKvGrade*>(QStringLiteral("gridPesquisa"))->selectRow(1);
    return f;
});

RegistrarJanela foraDeLinha("dialogo_fora_de_linha", [] {
    auto* f = new TfrmExcluirLinha(Demo().global, Demo().externo);
    if (f->findChild<TKvTabelaMemoria*>(QStringLiteral("cdsProdutos"))->RecordCount() > 1)
        f->findChild<TKvTabelaMemoria*>(QStringLiteral("cdsProdutos"))
            ->setValor(1, QStringLiteral("SELECAO"), false);
    return f;
});

RegistrarJanela bloqueadas("dialogo_padronizacoes_bloqueadas", [] {
    auto* f = new TVerificacaoParada(Demo().global, Demo().externo);
    f->findChild<QProgressBar*>(QStringLiteral("progresso"))->setRange(0, 5000);
    f->findChild<QProgressBar*>(QStringLiteral("progresso"))->setValue(2130);
    return f;
});
}  // namespace
