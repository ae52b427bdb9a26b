/*
 * Keeps rows in memory and shows them in a grid whose tick column is drawn as a check box. A row
 * is a vector in field order, while screen columns name their field; Definir links the two through
 * FIndiceColuna and drops any rows, so it comes before filling. Values change through setValor,
 * which tells the views. The grid never flips a tick itself: it passes left presses and the space
 * bar to OnSelectCell, whose owner changes the table. Each model reset makes the grid apply widths
 * and delegates again.
 */
#include "uKvGrade.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
// Draws a tick cell as a check box in the middle of the cell.
class TDelegateTick : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints in two passes: the style draws the cell's background without text or indicator, then
    // a check box goes on top. If HasCheckIndicator stayed set, the style would draw a second box
    // of its own.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem fundo = option;
        initStyleOption(&fundo, index);
        fundo.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        fundo.text.clear();
        QStyle* estilo = option.widget ? option.widget->style() : QApplication::style();
        estilo->drawControl(QStyle::CE_ItemViewItem, &fundo, p, option.widget);

        QStyleOptionButton caixa;
        // The box keeps the style's own size whatever the cell's. A 13-pixel box in a cell 30 wide
        // and 21 high covers x 8 to 20 and y 4 to 16.
        const int lado = estilo->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget);
        caixa.rect = QRect(0, 0, lado, lado);
        caixa.rect.moveCenter(option.rect.center());
        caixa.state = QStyle::State_Enabled;
        caixa.state |=
            index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        estilo->drawPrimitive(QStyle::PE_IndicatorCheckBox, &caixa, p, option.widget);
    }
};
}  // namespace

TKvTabelaMemoria::TKvTabelaMemoria(QObject* parent) : QAbstractTableModel(parent) {}

void TKvTabelaMemoria::Definir(const QStringList& campos, const QList<TKvColuna>& colunas)
{
    beginResetModel();
    FCampos = campos;
    FColunas = colunas;
    // Holds, for each screen column, the position of its field in a row, or -1 when no field has
    // that name. This match is case-sensitive, unlike IndiceCampo, so a column must spell its
    // field exactly as campos does.
    FIndiceColuna.clear();
    for (const TKvColuna& c : colunas)
        FIndiceColuna.append(int(FCampos.indexOf(c.Campo)));
    FLinhas.clear();
    endResetModel();
}

int TKvTabelaMemoria::IndiceCampo(const QString& campo) const
{
    for (int i = 0; i < FCampos.size(); ++i)
        if (FCampos[i].compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The answer is a model column, which stays the same when the user drags the header sections into
// another order; -1 when no column is a tick.
int TKvTabelaMemoria::ColunaTick() const
{
    for (int i = 0; i < FColunas.size(); ++i)
        if (FColunas[i].Tick)
            return i;
    return -1;
}

void TKvTabelaMemoria::Esvaziar()
{
    beginResetModel();
    FLinhas.clear();
    endResetModel();
}

void TKvTabelaMemoria::Substituir(QList<QVector<QVariant>> linhas)
{
    beginResetModel();
    FLinhas = std::move(linhas);
    // Every row must be as long as the field list, because Valor, setValor and data index it
    // without checking its length. With six fields, a row of four gains two invalid values and a
    // row of eight loses its last two.
    for (auto& l : FLinhas)
        l.resize(FCampos.size());
    endResetModel();
}

int TKvTabelaMemoria::Adicionar(const QVector<QVariant>& valores)
{
    const int n = RecordCount();
    // Qt needs the announcement before the list grows, with first and last row inclusive: with
    // three rows present, the new one is 3 to 3.
    beginInsertRows({}, n, n);
    QVector<QVariant> l = valores;
    l.resize(FCampos.size());
    FLinhas.append(l);
    endInsertRows();
    return n;
}

QVariant TKvTabelaMemoria::Valor(int linha, const QString& campo) const
{
    // An unknown field or row gives an invalid QVariant, which reads as false or as empty text.
    const int c = IndiceCampo(campo);
    if (linha < 0 || linha >= RecordCount() || c < 0)
        return {};
    return FLinhas[linha][c];
}

// Does nothing for an unknown field or row. Otherwise it signals even when the value is unchanged:
// dataChanged for each column showing the field, none if it is not on screen, then ValorAlterado
// once with the name as spelt in Definir.
void TKvTabelaMemoria::setValor(int linha, const QString& campo, const QVariant& valor)
{
    const int c = IndiceCampo(campo);
    if (linha < 0 || linha >= RecordCount() || c < 0)
        return;
    FLinhas[linha][c] = valor;
    for (int col = 0; col < FIndiceColuna.size(); ++col)
        if (FIndiceColuna[col] == c)
            emit dataChanged(index(linha, col), index(linha, col));
    emit ValorAlterado(linha, FCampos[c]);
}

int TKvTabelaMemoria::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RecordCount();
}

int TKvTabelaMemoria::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FColunas.size());
}

QVariant TKvTabelaMemoria::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= RecordCount() || index.column() >= FColunas.size())
        return {};
    const int c = FIndiceColuna[index.column()];
    const QVariant v = c >= 0 ? FLinhas[index.row()][c] : QVariant();
    // A tick column answers only the check state, so its value never appears as text; the other
    // columns answer only their text.
    if (FColunas[index.column()].Tick) {
        if (role == Qt::CheckStateRole)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole)
        return v.toString();
    return {};
}

bool TKvTabelaMemoria::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || !FColunas.value(index.column()).Tick)
        return false;
    // Passing through setValor sends both signals. Only Qt::Checked stores true; a partial check
    // stores false.
    setValor(index.row(), FColunas[index.column()].Campo, value.toInt() == Qt::Checked);
    return true;
}

QVariant TKvTabelaMemoria::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < FColunas.size())
        return FColunas[section].Titulo;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TKvTabelaMemoria::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Neither selectable nor user-checkable: Qt's own handling leaves the tick alone, and the
    // change is left to OnSelectCell.
    if (FColunas.value(index.column()).Tick)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

TKvGrade::TKvGrade(QWidget* parent) : QTableView(parent)
{
    FDelegateTick = new TDelegateTick(this);
    setAlternatingRowColors(true);
    setShowGrid(true);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(21);
    verticalHeader()->setMinimumSectionSize(21);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    setStyleSheet(QStringLiteral("QTableView { background: white; alternate-background-color: #F2F5F9; "
                                 "gridline-color: #D5DCE4; selection-background-color: #8FAACB; "
                                 "selection-color: black; }"));
}

void TKvGrade::setTabela(TKvTabelaMemoria* tabela)
{
    FTabela = tabela;
    setModel(tabela);
    // Connected after setModel, so the view has dealt with a reset before the widths are set.
    // Substituir and Esvaziar reset too, which puts widths the user dragged back to Largura.
    connect(tabela, &QAbstractItemModel::modelReset, this, &TKvGrade::AplicarColunas);
    // Covers a table whose columns were defined before it was attached, since that reset has
    // already passed.
    AplicarColunas();
}

void TKvGrade::AplicarColunas()
{
    if (!FTabela)
        return;
    for (int i = 0; i < FTabela->Colunas().size(); ++i) {
        const TKvColuna& c = FTabela->Colunas()[i];
        setColumnWidth(i, c.Largura);
        // The null delegate matters when a new definition turns a former tick column into a text
        // one.
        setItemDelegateForColumn(i, c.Tick ? FDelegateTick : nullptr);
    }
}

int TKvGrade::LinhaAtual() const
{
    // A cell can be current without being selected; such a row is not reported.
    if (!selectionModel() || !selectionModel()->hasSelection())
        return -1;
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TKvGrade::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex i = indexAt(e->position().toPoint());
    // When OnSelectCell returns false the base class never sees the press, so the view neither
    // selects nor starts a drag. Without a handler, or with another button, the press is an
    // ordinary one.
    if (e->button() == Qt::LeftButton && i.isValid() && OnSelectCell && !OnSelectCell(i.column(), i.row())) {
        e->accept();
        return;
    }
    QTableView::mousePressEvent(e);
}

void TKvGrade::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The second press of a double click is a click of its own on the tick.
    const QModelIndex i = indexAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && i.isValid() && FTabela && i.column() == FTabela->ColunaTick()) {
        mousePressEvent(e);
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

void TKvGrade::keyPressEvent(QKeyEvent* e)
{
    // Space acts on the tick of the current row from whichever column is current. The handler's
    // answer is ignored, and the key is consumed even when no handler is set.
    if (e->key() == Qt::Key_Space && FTabela && FTabela->ColunaTick() >= 0 && currentIndex().isValid()) {
        if (OnSelectCell)
            OnSelectCell(FTabela->ColunaTick(), currentIndex().row());
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}
