#pragma once
// The grid of the search and housekeeping dialogs: an in-memory table of named fields
// (TKvTabelaMemoria, a Qt item model) shown by a table view (TKvGrade) with an optional tick
// column, alternating rows, resizable and movable columns. User-interface thread only.
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <QVector>
#include <functional>

// One column shown by the grid: the field it shows, its header and width. A tick column shows
// its (boolean) field as a check box.
struct TKvColuna {
    QString Campo;
    QString Titulo;
    int Largura = 100;
    bool Tick = false;
};

// Rows of named fields, kept in memory. Every assignment through setValor raises ValorAlterado,
// also when the value does not change (a post of the row).
class TKvTabelaMemoria : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TKvTabelaMemoria(QObject* parent = nullptr);

    // The fields of every row and the columns shown; drops every row.
    void Definir(const QStringList& campos, const QList<TKvColuna>& colunas);
    const QStringList& Campos() const { return FCampos; }
    const QList<TKvColuna>& Colunas() const { return FColunas; }
    // Index of a field (ignoring case), or -1.
    int IndiceCampo(const QString& campo) const;
    bool TemCampo(const QString& campo) const { return IndiceCampo(campo) >= 0; }
    // Model column of the first tick column, or -1.
    int ColunaTick() const;

    int RecordCount() const { return int(FLinhas.size()); }
    void Esvaziar();
    // Replaces every row at once (one model reset); each row holds one value per field, in order.
    void Substituir(QList<QVector<QVariant>> linhas);
    // Appends one row; missing values are null.
    int Adicionar(const QVector<QVariant>& valores);

    QVariant Valor(int linha, const QString& campo) const;
    void setValor(int linha, const QString& campo, const QVariant& valor);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void ValorAlterado(int linha, const QString& campo);

private:
    QStringList FCampos;
    QList<TKvColuna> FColunas;
    QList<int> FIndiceColuna;  // field index of each column
    QList<QVector<QVariant>> FLinhas;
};

// The table view. A press on a cell first asks OnSelectCell(model column, row); answering false
// refuses the cell (the current cell does not move). Space on the current row asks the same for
// the tick column, so ticking works from the keyboard too.
class TKvGrade : public QTableView {
    Q_OBJECT
public:
    explicit TKvGrade(QWidget* parent = nullptr);

    TKvTabelaMemoria* Tabela() const { return FTabela; }
    void setTabela(TKvTabelaMemoria* tabela);
    // Applies the widths of the table's columns.
    void AplicarColunas();

    // Current row of the grid, or -1 when none is selected.
    int LinhaAtual() const;

    std::function<bool(int coluna, int linha)> OnSelectCell;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TKvTabelaMemoria* FTabela = nullptr;
    QAbstractItemDelegate* FDelegateTick = nullptr;
};
