/*
 * Lays out a modal search dialog with a top band, a result grid and a button bar, and keeps the
 * keys of the ticked rows. A tick written to the SELECAO field makes the table raise
 * ValorAlterado, which leads to SelecaoChange, where the row's key enters or leaves FSelecao. OK
 * checks that something is chosen and clears FCancel before closing. TFiltrosProduto separately
 * builds product filter fields inside a frame; its Criar must run before Preencher, which fills
 * the combo boxes that Criar made.
 */
#include "uPesquisaPadrao.h"

#include "uCatalogo.h"
#include "uDMExterno.h"
#include "uBotaoDialogo.h"
#include "uKvButton.h"
#include "uResources.h"
#include "uServicos.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Field that holds a row's tick. A result without it raises no change under this name, so FSelecao
// is left alone.
const QString SELECAO = QStringLiteral("SELECAO");

}  // namespace

TfrmPesquisaPadrao::TfrmPesquisaPadrao(TdmExterno* externo, QWidget* parent)
    : QDialog(parent), FExterno(externo)
{
    setObjectName(QStringLiteral("frmPesquisaPadrao"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    resize(854, 493);
    setModal(true);

    auto* fundo = new QVBoxLayout(this);
    fundo->setContentsMargins(0, 0, 0, 0);
    fundo->setSpacing(0);
    setStyleSheet(QStringLiteral("TfrmPesquisaPadrao { background: white; }"));

    Rectangle3 = new QFrame(this);
    Rectangle3->setObjectName(QStringLiteral("Rectangle3"));
    Rectangle3->setFixedHeight(89);
    // The #name selector keeps the style on this frame, so child widgets do not inherit the
    // background.
    Rectangle3->setStyleSheet(QStringLiteral("#Rectangle3 { background: #EDEDED; }"));
    fundo->addWidget(Rectangle3);

    tabPesquisa = new TKvTabelaMemoria(this);
    tabPesquisa->setObjectName(QStringLiteral("tabPesquisa"));
    gridPesquisa = new TKvGrade(this);
    gridPesquisa->setObjectName(QStringLiteral("gridPesquisa"));
    gridPesquisa->setTabela(tabPesquisa);
    // The only stretching part: the bands above and below are fixed at 89 and 44, so a height of
    // 493 leaves the grid 360.
    fundo->addWidget(gridPesquisa, 1);

    Rectangle2 = new QFrame(this);
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));
    Rectangle2->setFixedHeight(44);
    Rectangle2->setStyleSheet(
        QStringLiteral("#Rectangle2 { background: #F3F5F8; border-top: 2px solid #C9D3DF; }"));
    fundo->addWidget(Rectangle2);
    auto* barra = new QHBoxLayout(Rectangle2);
    barra->setContentsMargins(8, 6, 8, 4);
    barra->setSpacing(8);
    btPesquisar = BotaoDialogo(Rectangle2, "btPesquisar", QStringLiteral("Pesquisar"), 9, 120);
    btTodos = BotaoDialogo(Rectangle2, "btTodos", QStringLiteral("Todos"), 17, 112);
    btNenhum = BotaoDialogo(Rectangle2, "btNenhum", QStringLiteral("Nenhum"), 16, 112);
    btOK = BotaoDialogo(Rectangle2, "btOK", QStringLiteral("OK"), 18, 89);
    btCancelar = BotaoDialogo(Rectangle2, "btCancelar", QStringLiteral("Cancelar"), 10, 101);
    barra->addWidget(btPesquisar);
    barra->addSpacing(8);
    barra->addWidget(btTodos);
    barra->addWidget(btNenhum);
    // Takes up the spare width, which pushes OK and Cancelar to the right edge.
    barra->addStretch(1);
    barra->addWidget(btOK);
    barra->addWidget(btCancelar);

    sbPesquisa = new TKvSQLBuilder(this);
    sbPesquisa->setObjectName(QStringLiteral("sbPesquisa"));

    connect(btPesquisar, &TKvButton::OnClick, this, [this] { btPesquisarClick(); });
    connect(btTodos, &TKvButton::OnClick, this, [this] { btTodosClick(); });
    connect(btNenhum, &TKvButton::OnClick, this, [this] { btNenhumClick(); });
    connect(btOK, &TKvButton::OnClick, this, [this] { btOKClick(); });
    connect(btCancelar, &TKvButton::OnClick, this, [this] { btCancelarClick(); });
    // The table signals a change of whichever field was set, so the others are filtered out here.
    connect(tabPesquisa, &TKvTabelaMemoria::ValorAlterado, this, [this](int linha, const QString& campo) {
        if (campo.compare(SELECAO, Qt::CaseInsensitive) == 0)
            SelecaoChange(linha);
    });
    // Must come last, since it uses the buttons and the grid created above.
    FormCreate();
}

void TfrmPesquisaPadrao::FormCreate()
{
    // Stays true until btOKClick succeeds, so closing the dialog in another way counts as
    // cancelling.
    FCancel = true;
    btTodos->setVisible(MultiSelecao());
    btNenhum->setVisible(MultiSelecao());
    // With no current row at the start, OK in single selection asks for a record instead of taking
    // one the user never chose.
    gridPesquisa->clearSelection();
    gridPesquisa->setCurrentIndex({});
}

void TfrmPesquisaPadrao::showEvent(QShowEvent* e)
{
    // Centres on the first showing only; later ones keep the place the user moved the dialog to.
    // On an available area of 1920 x 1040 at the origin, a client size of 854 x 493 gives 959 -
    // 426 = 533 and 519 - 246 = 273.
    if (!FCentralizado) {
        FCentralizado = true;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(e);
}

void TfrmPesquisaPadrao::Pesquisar()
{
    // The tick bookkeeping is connected once, in the constructor, for every result with a
    // SELECAO field.
}

// Brings FSelecao in line with one row's tick. Keys are stored as text, and without a key field in
// the table nothing is recorded.
void TfrmPesquisaPadrao::SelecaoChange(int linha)
{
    if (FKeyField.isEmpty() || !tabPesquisa->TemCampo(FKeyField))
        return;
    const QString chave = tabPesquisa->Valor(linha, FKeyField).toString();
    if (tabPesquisa->Valor(linha, SELECAO).toBool()) {
        // setValor signals even when the value stays the same, so a row ticked twice would
        // otherwise be listed twice.
        if (!FSelecao.contains(chave))
            FSelecao.append(chave);
    } else {
        FSelecao.removeAll(chave);
    }
}

// Goes through setValor row by row, so each change passes through SelecaoChange and FSelecao
// follows. Keys that belong to no row now in the table are not touched.
void TfrmPesquisaPadrao::MarcarTodos(bool value)
{
    if (!tabPesquisa->TemCampo(SELECAO))
        return;
    // Remembered so that the user's current cell is the same after the loop.
    const QModelIndex atual = gridPesquisa->currentIndex();
    for (int i = 0; i < tabPesquisa->RecordCount(); ++i)
        tabPesquisa->setValor(i, SELECAO, value);
    if (atual.isValid())
        gridPesquisa->setCurrentIndex(atual);
    gridPesquisa->viewport()->update();
}

// Multiple selection needs at least one ticked key and ignores the current row; single selection
// needs a current row. If the test fails, the dialog stays open with FCancel still true.
void TfrmPesquisaPadrao::btOKClick()
{
    if (MultiSelecao() && Selecionados().isEmpty()) {
        Mensagens::Informacao(QStringLiteral("É necessário selecionar no mínimo um item de pesquisa."), this);
        return;
    }
    if (!MultiSelecao() && gridPesquisa->LinhaAtual() < 0) {
        Mensagens::Informacao(QStringLiteral("É necessário selecionar um registro."), this);
        return;
    }
    // Cleared before accept, because accept emits the dialog's signals at once and their receivers
    // may read it.
    FCancel = false;
    accept();
}

// FCancel keeps the true set in FormCreate. QDialog also calls reject for the Escape key.
void TfrmPesquisaPadrao::btCancelarClick() { reject(); }

// Places the fields at fixed positions as children of area, which deletes them. Labels are 62 wide
// and end 6 before their field (6 + 62 = 68, field at 74). Both rows end at 1000 (336 + 664 and
// 830 + 170), so a narrower area cuts them off.
void TFiltrosProduto::Criar(QFrame* area)
{
    auto rotulo = [area](const char* nome, const QString& texto, int x, int y) {
        auto* l = new QLabel(texto, area);
        l->setObjectName(QString::fromLatin1(nome));
        l->setGeometry(x, y, 62, 30);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto edit = [area](const char* nome, int x, int y, int largura, int maximo) {
        auto* e = new QLineEdit(area);
        e->setObjectName(QString::fromLatin1(nome));
        e->setGeometry(x, y, largura, 30);
        e->setMaxLength(maximo);
        return e;
    };
    auto lista = [area](const char* nome, int x, int y) {
        auto* c = new QComboBox(area);
        c->setObjectName(QString::fromLatin1(nome));
        c->setGeometry(x, y, 170, 30);
        c->setMaxVisibleItems(20);
        return c;
    };
    rotulo("lblCodigo", QStringLiteral("Código:"), 6, 8);
    edtCodigo = edit("edtCodigo", 74, 8, 170, 8);
    rotulo("lblProduto", QStringLiteral("Descr.:"), 268, 8);
    edtProduto = edit("edtProduto", 336, 8, 664, 60);
    rotulo("lblLinha", QStringLiteral("Linha:"), 6, 43);
    cbLinha = lista("cbLinha", 74, 43);
    rotulo("lblGrupo", QStringLiteral("Grupo:"), 268, 43);
    cbGrupo = lista("cbGrupo", 336, 43);
    rotulo("lblMarca", QStringLiteral("Marca:"), 514, 43);
    cbMarca = lista("cbMarca", 582, 43);
    rotulo("lblColecao", QStringLiteral("Coleção:"), 762, 43);
    cbColecao = lista("cbColecao", 830, 43);
}

// Reads each list through its own function and loads it into the paired combo box. externo is
// dereferenced unchecked and must not be null.
void TFiltrosProduto::Preencher(TdmExterno* externo)
{
    using TLeitura = QList<Catalogo::TItemTabela> (*)(TdmExterno&);
    const std::pair<QComboBox*, TLeitura> listas[] = {{cbLinha, &Catalogo::LinhasERP},
                                                      {cbGrupo, &Catalogo::GruposERP},
                                                      {cbMarca, &Catalogo::MarcasERP},
                                                      {cbColecao, &Catalogo::ColecoesERP}};
    for (const auto& [cb, ler] : listas) {
        const QList<Catalogo::TItemTabela> itens = ler(*externo);
        // Emptied first so that filling again does not repeat the entries.
        cb->clear();
        // A blank first entry lets the user leave this filter without a choice.
        cb->addItem(QString(), QString());
        for (const Catalogo::TItemTabela& i : itens)
            cb->addItem(i.Descricao, i.Codigo);
        cb->setCurrentIndex(0);
    }
}

// Returns the code stored with the entry, not the text shown. A combo box with nothing current
// (index -1, as before Preencher) gives an empty string.
QString TFiltrosProduto::Codigo(const QComboBox* cb)
{
    return cb->currentIndex() < 0 ? QString() : cb->currentData().toString();
}
