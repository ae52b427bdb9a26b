/*
 * Turns the filter controls into a parameterised ERP query and loads the outcome into the grid's
 * in-memory table. The controls write their values into sbPesquisa's StringParams as they change;
 * Pesquisar reads them back, enables the matching criteria, runs the statement and drops the codes
 * listed in FProdutos. A user filter is tied together by one name, shared by its criterion, its
 * parameter and its entry in ParametrosUsuario. Clicks on the tick column go through OnSelectCell,
 * which is detached while a search runs.
 */
#include "uPesquisaProduto.h"

#include "uCatalogo.h"
#include "uDMExterno.h"
#include "uKvButton.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString SELECAO = u"SELECAO"_s;

// Criteria whose value comes from the user: name and the statement parameter of the same name.
const char* const ParametrosUsuario[] = {"LINHA", "MARCA", "GRUPO", "COLECAO", "DESCRICAO", "CODIGO"};

// Detaches the grid's cell handler for its lifetime.
class TSemSelecao {
public:
    explicit TSemSelecao(TKvGrade* g) : FGrade(g), FHandler(std::move(g->OnSelectCell))
    {
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
        g->OnSelectCell = nullptr;
    }
    // Runs on an exception too, so a failed query does not leave the tick column dead. The grid
    // must outlive this object.
    ~TSemSelecao() { FGrade->OnSelectCell = std::move(FHandler); }
    // A copy would put the handler back a second time, from an FHandler already moved out.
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
    setObjectName(u"frmPesquisaProduto"_s);
    setWindowTitle(u"Adicionar produtos"_s);
    resize(1010, height());

    TFiltrosProduto f;
    f.Criar(Rectangle3);
    edtCodigo = f.edtCodigo;
    edtProduto = f.edtProduto;
    cbLinha = f.cbLinha;
    cbGrupo = f.cbGrupo;
    cbMarca = f.cbMarca;
    cbColecao = f.cbColecao;

    // Pesquisar copies result columns by these field names, so each one except SELECAO has to
    // match a column of the query.
    tabPesquisa->Definir({u"COD_PR"_s, u"DESC_PR"_s, u"TAM_INI_PR"_s, u"TAM_FIM_PR"_s, u"TAMANHO_PR"_s,
                          u"LINHA_PR"_s, u"LINHA_DESCR"_s, u"MARCA_PR"_s, u"MARCA_DESCR"_s, u"GRUPO_PR"_s,
                          u"GRUPO_DESCR"_s, SELECAO},
                         {{SELECAO, u" "_s, 30, true},
                          {u"COD_PR"_s, u"Código"_s, 120},
                          {u"DESC_PR"_s, u"Descrição"_s, 220},
                          {u"TAMANHO_PR"_s, u"Tamanho"_s, 180},
                          {u"LINHA_DESCR"_s, u"Linha"_s, 150},
                          {u"MARCA_DESCR"_s, u"Marca"_s, 150},
                          {u"GRUPO_DESCR"_s, u"Grupo"_s, 150}});

    sbPesquisa->setSQL(Catalogo::PesquisaProdutosERP());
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
        {"DESCRICAO", "PR.DESC_PR LIKE {{:DESCRICAO DESC_PR}} || '%'"},
        {"CODIGO", "PR.COD_PR LIKE CAST(:CODIGO AS VARCHAR(8)) || '%'"},
        {"COLECAO", "COLECAO.COD_TA = :COLECAO"},
    };
    // Pesquisar looks these criteria up by name and uses the result directly, so a name it
    // mentions must be registered here.
    for (const auto& [nome, texto] : criterios) {
        TCriterionItem* c = sbPesquisa->Criteria()->Add();
        c->setName(QString::fromLatin1(nome));
        c->setCriterion(QString::fromLatin1(texto));
    }
    sbPesquisa->fetchAllStringParams();
    // Starts the user parameters empty, which Pesquisar takes as "filter off".
    for (const char* nome : ParametrosUsuario)
        DefinirValor(QString::fromLatin1(nome), QString());

    const std::pair<QComboBox*, const char*> listas[] = {
        {cbLinha, "LINHA"}, {cbGrupo, "GRUPO"}, {cbMarca, "MARCA"}, {cbColecao, "COLECAO"}};
    for (const auto& [cb, nome] : listas) {
        const QString n = QString::fromLatin1(nome);
        // A plain copy of the pointer, because a structured binding cannot be captured by a lambda
        // before C++20. The lambda outlives this loop, hence the captures by value.
        QComboBox* lista = cb;
        connect(cb, &QComboBox::currentIndexChanged, this,
                [this, n, lista] { DefinirValor(n, TFiltrosProduto::Codigo(lista)); });
    }
    // editingFinished comes with Return or loss of focus, not with each keystroke, and a setText
    // from code does not raise it.
    connect(edtProduto, &QLineEdit::editingFinished, this,
            [this] { DefinirValor(u"DESCRICAO"_s, edtProduto->text()); });
    connect(edtCodigo, &QLineEdit::editingFinished, this,
            [this] { DefinirValor(u"CODIGO"_s, edtCodigo->text()); });
    gridPesquisa->setSelectionBehavior(QAbstractItemView::SelectItems);
    gridPesquisa->OnSelectCell = [this](int coluna, int linha) {
        return gridPesquisaSelectCell(coluna, linha);
    };

    // Called from here because a virtual call made inside the base constructor would reach the
    // base's own version, not the override.
    FormCreate();
    setKeyField(u"COD_PR"_s);
    f.Preencher(externo);
}

QString TfrmPesquisaProduto::ListaLiteral(const QStringList& codigos)
{
    QStringList r;
    // The loop variable is a copy because replace() edits in place. The code O'K becomes 'O''K';
    // an empty list gives an empty string.
    for (QString c : codigos)
        r << u'\'' + c.replace(u'\'', u"''"_s) + u'\'';
    return r.join(u',');
}

// Scans with one flag, dentro, telling whether the position is inside a literal; commas and spaces
// between literals are skipped. A code enters the set at its closing quote, so an unterminated
// last literal is dropped, and duplicates collapse.
QSet<QString> TfrmPesquisaProduto::CodigosDaLista(const QString& lista)
{
    QSet<QString> codigos;
    QString atual;
    bool dentro = false;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QChar ch = lista.at(i);
        if (!dentro) {
            if (ch == u'\'') {
                dentro = true;
                atual.clear();
            }
            continue;
        }
        if (ch == u'\'') {
            // Two quotes in a row inside a literal stand for one. In 'B''2' the second quote is
            // followed by another, so one is kept and ++i skips its twin; the quote after 2 has
            // none, so B'2 is stored.
            if (i + 1 < lista.size() && lista.at(i + 1) == u'\'') {
                atual += ch;
                ++i;
                continue;
            }
            dentro = false;
            codigos.insert(atual);
            continue;
        }
        atual += ch;
    }
    return codigos;
}

void TfrmPesquisaProduto::showEvent(QShowEvent* e)
{
    TfrmPesquisaPadrao::showEvent(e);
    edtCodigo->setFocus();
}

void TfrmPesquisaProduto::DefinirValor(const QString& nome, const QString& valor)
{
    // Creates the parameter when the statement did not supply it, so the value is kept either way.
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
    // An unknown name reads as an empty string, the same as a filter left blank.
    return p ? p->Value() : QString();
}

void TfrmPesquisaProduto::Pesquisar()
{
    TfrmPesquisaPadrao::Pesquisar();
    // Moving the focus makes an edit being typed in emit editingFinished, which commits its text.
    // This has to come before the values are read below.
    gridPesquisa->setFocus();
    // Held until the method returns, so reloading the table and setting the current cell cannot
    // toggle a tick through OnSelectCell.
    TSemSelecao semSelecao(gridPesquisa);

    TCriteria* criterios = sbPesquisa->Criteria();
    // Firebird refuses an IN list of more than 1,500 values (and a statement of more than 64 KB),
    // so the catalog's products are left out here, after the query, whatever their number.
    criterios->criterionByName(u"PRODUTOS"_s)->setEnabled(false);
    // Parsed once into a set, so each row costs one hash lookup; an empty FProdutos excludes
    // nothing.
    const QSet<QString> excluidos = CodigosDaLista(FProdutos);
    for (const char* nome : {"BLOQUEIO", "EMLINHA", "GALVORA", "TAMANHOS"})
        criterios->criterionByName(QString::fromLatin1(nome))->setEnabled(true);
    QList<QPair<QString, QString>> parametros;
    for (const char* nome : ParametrosUsuario) {
        const QString n = QString::fromLatin1(nome);
        const QString v = Valor(n);
        // The same test decides the criterion and its bound value, keeping statement and
        // parameters in step. With just GRUPO chosen, the other five user criteria are off and
        // parametros holds one pair.
        criterios->criterionByName(n)->setEnabled(!v.isEmpty());
        if (!v.isEmpty())
            parametros.append({n, v});
    }
    // Must follow the enabling above and precede the reading of PreparedSQLText.
    sbPesquisa->prepareSQL();
    // On an error the previous result stays in the grid.
    const QList<QSqlRecord> resultado =
        Catalogo::PesquisarProdutosERP(*FExterno, sbPesquisa->PreparedSQLText(), parametros);

    QList<QVector<QVariant>> linhas;
    linhas.reserve(resultado.size());
    const QStringList& campos = tabPesquisa->Campos();
    for (const QSqlRecord& r : resultado) {
        if (excluidos.contains(r.value(u"COD_PR"_s).toString()))
            continue;
        QVector<QVariant> l;
        l.reserve(campos.size());
        // Following Campos() keeps the values in the order given to Definir. SELECAO is not read
        // from the query; new rows start unticked.
        for (const QString& campo : campos)
            l.append(campo == SELECAO ? QVariant(false) : r.value(campo));
        linhas.append(std::move(l));
    }
    tabPesquisa->Substituir(std::move(linhas));
    // Unticking every row found takes the products found again out of the selection.
    for (int i = 0; i < tabPesquisa->RecordCount(); ++i)
        tabPesquisa->setValor(i, SELECAO, false);
    // Column 1 is used rather than the tick column; with no rows the current cell is not set.
    if (tabPesquisa->RecordCount() > 0)
        gridPesquisa->setCurrentIndex(tabPesquisa->index(0, 1));
}

// Returns false just when it has toggled a tick; clicks elsewhere, or outside the rows, return
// true and change nothing here.
bool TfrmPesquisaProduto::gridPesquisaSelectCell(int coluna, int linha)
{
    if (tabPesquisa->RecordCount() == 0 || linha < 0 || linha >= tabPesquisa->RecordCount())
        return true;
    if (coluna != tabPesquisa->ColunaTick())
        return true;
    // The row becomes the current one; the current column stays where it was.
    const QModelIndex atual = gridPesquisa->currentIndex();
    // With the cell in column 3 current, a tick click in another row lands on column 3 of that
    // row. Without a current cell, or with the tick column current, it falls back to column 1.
    const int col = atual.isValid() && atual.column() != coluna ? atual.column() : 1;
    gridPesquisa->setCurrentIndex(tabPesquisa->index(linha, col));
    tabPesquisa->setValor(linha, SELECAO, !tabPesquisa->Valor(linha, SELECAO).toBool());
    return false;
}
