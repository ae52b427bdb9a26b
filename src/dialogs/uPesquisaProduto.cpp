#include "uPesquisaProduto.h"

#include "uDMExterno.h"
#include "uKvButton.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTimer>

namespace {
const QString SELECAO = QStringLiteral("SELECAO");

// Criteria whose value comes from the user: name and the statement parameter of the same name.
const char* const ParametrosUsuario[] = {"LINHA", "MARCA", "GRUPO", "COLECAO", "DESCRICAO", "CODIGO"};

// Detaches the grid's cell handler for its lifetime.
class TSemSelecao {
public:
    explicit TSemSelecao(TKvGrade* g) : FGrade(g), FHandler(std::move(g->OnSelectCell))
    {
        g->OnSelectCell = nullptr;
    }
    ~TSemSelecao() { FGrade->OnSelectCell = std::move(FHandler); }
    TSemSelecao(const TSemSelecao&) = delete;
    TSemSelecao& operator=(const TSemSelecao&) = delete;

private:
    TKvGrade* FGrade;
    std::function<bool(int, int)> FHandler;
};
}  // namespace

TfrmPesquisaProduto::TfrmPesquisaProduto(TdmExterno* externo, QWidget* parent)
    : TfrmPesquisaPadrao(externo, parent)
{
    setObjectName(QStringLiteral("frmPesquisaProduto"));
    setWindowTitle(QStringLiteral("Adicionar produtos"));
    resize(1010, height());

    TFiltrosProduto f;
    f.Criar(Rectangle3);
    edtCodigo = f.edtCodigo;
    edtProduto = f.edtProduto;
    cbLinha = f.cbLinha;
    cbGrupo = f.cbGrupo;
    cbMarca = f.cbMarca;
    cbColecao = f.cbColecao;

    tabPesquisa->Definir({QStringLiteral("COD_PR"), QStringLiteral("DESC_PR"), QStringLiteral("TAM_INI_PR"),
                          QStringLiteral("TAM_FIM_PR"), QStringLiteral("TAMANHO_PR"),
                          QStringLiteral("LINHA_PR"), QStringLiteral("LINHA_DESCR"),
                          QStringLiteral("MARCA_PR"), QStringLiteral("MARCA_DESCR"),
                          QStringLiteral("GRUPO_PR"), QStringLiteral("GRUPO_DESCR"), SELECAO},
                         {{SELECAO, QStringLiteral(" "), 30, true},
                          {QStringLiteral("COD_PR"), QStringLiteral("Código"), 120},
                          {QStringLiteral("DESC_PR"), QStringLiteral("Descrição"), 220},
                          {QStringLiteral("TAMANHO_PR"), QStringLiteral("Tamanho"), 180},
                          {QStringLiteral("LINHA_DESCR"), QStringLiteral("Linha"), 150},
                          {QStringLiteral("MARCA_DESCR"), QStringLiteral("Marca"), 150},
                          {QStringLiteral("GRUPO_DESCR"), QStringLiteral("Grupo"), 150}});

    sbPesquisa->setSQL({
        QStringLiteral("SELECT"),
        QStringLiteral("COD_PR,"),
        QStringLiteral("PR.DESC_PR,"),
        QStringLiteral("TAM_INI_PR,"),
        QStringLiteral("TAM_FIM_PR,"),
        QStringLiteral("TAMANHOS.DESC_TA TAMANHO_PR,"),
        QStringLiteral("PR.LINHA_PR,"),
        QStringLiteral("LINHA.DESC_TA AS LINHA_DESCR,"),
        QStringLiteral("PR.MARCA_PR,"),
        QStringLiteral("MARCA.DESC_TA AS MARCA_DESCR,"),
        QStringLiteral("PR.GRUPO_PR,"),
        QStringLiteral("GRUPO.DESC_TA AS GRUPO_DESCR"),
        QStringLiteral("FROM"),
        QStringLiteral("PRODUTO PR"),
        QStringLiteral(
            "LEFT JOIN TABELA TAMANHOS ON PR.TAMANHO_PR = TAMANHOS.COD_TA AND TAMANHOS.NUM_TA = '22'"),
        QStringLiteral("LEFT JOIN TABELA LINHA ON PR.LINHA_PR = LINHA.COD_TA AND LINHA.NUM_TA = '05'"),
        QStringLiteral("LEFT JOIN TABELA MARCA ON PR.MARCA_PR = MARCA.COD_TA AND MARCA.NUM_TA = '70'"),
        QStringLiteral(
            "LEFT JOIN TABELA COLECAO ON PR.COLECAO_PR = COLECAO.COD_TA AND COLECAO.NUM_TA = '03'"),
        QStringLiteral("LEFT JOIN TABELA GRUPO ON PR.GRUPO_PR = GRUPO.COD_TA AND GRUPO.NUM_TA = '06'"),
        QStringLiteral("ORDER BY"),
        QStringLiteral("COD_PR"),
    });
    // User values travel as parameters; LIKE keeps the meaning of % and _ typed by the user.
    const std::pair<const char*, const char*> criterios[] = {
        {"MARCA", "MARCA.COD_TA = :MARCA"},
        {"LINHA", "LINHA.COD_TA = :LINHA"},
        {"GRUPO", "GRUPO.COD_TA = :GRUPO"},
        {"BLOQUEIO", "PR.BLOQUEIO_PR = 'N'"},
        {"EMLINHA", "(EMLINHA_PR = 'S' or EMLINHA_PR = 'A')"},
        {"GALVORA", "GALVORA_PR = 'S'"},
        {"TAMANHOS", " NOT TAMANHOS.DESC_TA IS NULL"},
        {"PRODUTOS", " NOT COD_PR IN ([PRODUTOS])"},
        {"DESCRICAO", "PR.DESC_PR LIKE CAST(:DESCRICAO AS VARCHAR(60)) || '%'"},
        {"CODIGO", "PR.COD_PR LIKE CAST(:CODIGO AS VARCHAR(8)) || '%'"},
        {"COLECAO", "COLECAO.COD_TA = :COLECAO"},
    };
    for (const auto& [nome, texto] : criterios) {
        TCriterionItem* c = sbPesquisa->Criteria()->Add();
        c->setName(QString::fromLatin1(nome));
        c->setCriterion(QString::fromLatin1(texto));
    }
    sbPesquisa->fetchAllStringParams();
    for (const char* nome : ParametrosUsuario)
        DefinirValor(QString::fromLatin1(nome), QString());

    const std::pair<QComboBox*, const char*> listas[] = {
        {cbLinha, "LINHA"}, {cbGrupo, "GRUPO"}, {cbMarca, "MARCA"}, {cbColecao, "COLECAO"}};
    for (const auto& [cb, nome] : listas) {
        const QString n = QString::fromLatin1(nome);
        QComboBox* lista = cb;
        connect(cb, &QComboBox::currentIndexChanged, this,
                [this, n, lista] { DefinirValor(n, TFiltrosProduto::Codigo(lista)); });
    }
    connect(edtProduto, &QLineEdit::editingFinished, this,
            [this] { DefinirValor(QStringLiteral("DESCRICAO"), edtProduto->text()); });
    connect(edtCodigo, &QLineEdit::editingFinished, this,
            [this] { DefinirValor(QStringLiteral("CODIGO"), edtCodigo->text()); });
    gridPesquisa->setSelectionBehavior(QAbstractItemView::SelectItems);
    gridPesquisa->OnSelectCell = [this](int coluna, int linha) {
        return gridPesquisaSelectCell(coluna, linha);
    };

    FormCreate();
    setKeyField(QStringLiteral("COD_PR"));
    f.Preencher(externo);
}

QString TfrmPesquisaProduto::ListaLiteral(const QStringList& codigos)
{
    QStringList r;
    for (QString c : codigos)
        r << u'\'' + c.replace(u'\'', QStringLiteral("''")) + u'\'';
    return r.join(u',');
}

void TfrmPesquisaProduto::showEvent(QShowEvent* e)
{
    TfrmPesquisaPadrao::showEvent(e);
    edtCodigo->setFocus();
}

void TfrmPesquisaProduto::DefinirValor(const QString& nome, const QString& valor)
{
    TStringParam* p = sbPesquisa->StringParams()->ParamByName(nome);
    if (!p) {
        p = sbPesquisa->StringParams()->Add();
        p->setName(nome);
    }
    p->setValue(valor);
}

QString TfrmPesquisaProduto::Valor(const QString& nome) const
{
    const TStringParam* p = sbPesquisa->StringParams()->ParamByName(nome);
    return p ? p->Value() : QString();
}

void TfrmPesquisaProduto::Pesquisar()
{
    TfrmPesquisaPadrao::Pesquisar();
    gridPesquisa->setFocus();
    TSemSelecao semSelecao(gridPesquisa);

    TCriteria* criterios = sbPesquisa->Criteria();
    criterios->criterionByName(QStringLiteral("PRODUTOS"))->setEnabled(!FProdutos.isEmpty());
    DefinirValor(QStringLiteral("PRODUTOS"), FProdutos);
    for (const char* nome : {"BLOQUEIO", "EMLINHA", "GALVORA", "TAMANHOS"})
        criterios->criterionByName(QString::fromLatin1(nome))->setEnabled(true);
    sqlPesquisa.Close();
    sqlPesquisa.ClearParams();
    for (const char* nome : ParametrosUsuario) {
        const QString n = QString::fromLatin1(nome);
        const QString v = Valor(n);
        criterios->criterionByName(n)->setEnabled(!v.isEmpty());
        if (!v.isEmpty())
            sqlPesquisa.SetParam(n, v);
    }
    sbPesquisa->prepareSQL();
    sqlPesquisa.SQL = sbPesquisa->PreparedSQLText();
    sqlPesquisa.Open();  // on an error the previous result stays in the grid

    QList<QVector<QVariant>> linhas;
    linhas.reserve(sqlPesquisa.RecordCount());
    const QStringList& campos = tabPesquisa->Campos();
    for (const QSqlRecord& r : sqlPesquisa.Linhas()) {
        QVector<QVariant> l;
        l.reserve(campos.size());
        for (const QString& campo : campos)
            l.append(campo == SELECAO ? QVariant(false) : r.value(campo));
        linhas.append(std::move(l));
    }
    tabPesquisa->Substituir(std::move(linhas));
    // Unticking every row found takes the products found again out of the selection.
    for (int i = 0; i < tabPesquisa->RecordCount(); ++i)
        tabPesquisa->setValor(i, SELECAO, false);
    if (tabPesquisa->RecordCount() > 0)
        gridPesquisa->setCurrentIndex(tabPesquisa->index(0, 1));
}

bool TfrmPesquisaProduto::gridPesquisaSelectCell(int coluna, int linha)
{
    if (tabPesquisa->RecordCount() == 0 || linha < 0 || linha >= tabPesquisa->RecordCount())
        return true;
    if (coluna != tabPesquisa->ColunaTick())
        return true;
    // The row becomes the current one; the current column stays where it was.
    const QModelIndex atual = gridPesquisa->currentIndex();
    const int col = atual.isValid() && atual.column() != coluna ? atual.column() : 1;
    gridPesquisa->setCurrentIndex(tabPesquisa->index(linha, col));
    tabPesquisa->setValor(linha, SELECAO, !tabPesquisa->Valor(linha, SELECAO).toBool());
    return false;
}
