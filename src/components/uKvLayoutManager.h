#pragma once
// Layout presets: TKvLayoutManager keeps named layouts (TKvLayoutStyleItem), each a snapshot of chosen
// properties of a fixed list of controls of its form; loading one sets them back and so rearranges a
// panel in one step. Properties are found through QMetaObject, from the properties a class declares
// beyond QWidget's own (TKvControle publishes Align, Anchors, Height, Position, Visible, Width).
//
// Snapshot text, one block per control in the order of Controls:
//   [layPlayer
//   Align:TAlignLayout = None
//   Position->X:Single = 8
//   Width:Single = 161]
//   <empty line>
// Numbers are written in the C locale and read with either decimal separator. A line whose value
// can't be read (a number that isn't one, an unknown identifier) is skipped and changes nothing;
// blocks beyond the lines of Controls are skipped.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;
class TKvLayoutManager;
class TKvLayoutStyleList;

// One control block of a snapshot while it is being applied.
struct TKvTextComponent {
    QString Name;
    QString Data;
};

class TKvLayoutStyleItem {
public:
    explicit TKvLayoutStyleItem(TKvLayoutStyleList* Collection);

    QString Name() const { return FName; }
    void setName(const QString& Value) { FName = Value; }
    // "Novo layout" while the name is empty.
    QString DisplayName() const;
    const QStringList& Controls() const { return FControls; }
    void setControls(const QStringList& Value) { FControls = Value; }
    const QStringList& StyleData() const { return FStyleData; }
    void setStyleData(const QStringList& Value) { FStyleData = Value; }
    // StyleData as one text (lines ended by "\n").
    QString StyleText() const;
    void setStyleText(const QString& Texto);
    const QStringList& Properties() const { return FProperties; }
    void setProperties(const QStringList& Value) { FProperties = Value; }
    // The form the controls are looked up in (null: none).
    QWidget* Container() const;

    // Takes a snapshot of the controls; without a container shows "Container não encontrado".
    void Save();
    // Applies the snapshot to the controls; without a container does nothing.
    void Load();

    // The blocks of a snapshot text, in their order.
    static QList<TKvTextComponent> Blocos(const QString& Texto);

private:
    void WriteProperties(const QString& Prefixo, const QObject* Objeto, QString& Texto) const;
    void ApplyLine(QObject* Objeto, const QString& Linha) const;

    TKvLayoutStyleList* FCollection;
    QString FName;
    QStringList FControls;
    QStringList FStyleData;
    QStringList FProperties;
};

class TKvLayoutStyleList {
public:
    explicit TKvLayoutStyleList(QObject* AOwner);
    ~TKvLayoutStyleList();
    TKvLayoutStyleList(const TKvLayoutStyleList&) = delete;
    TKvLayoutStyleList& operator=(const TKvLayoutStyleList&) = delete;

    QObject* Owner() const { return FAOwner; }
    TKvLayoutStyleItem* Add();
    int Count() const { return int(FItens.size()); }
    TKvLayoutStyleItem* Items(int Index) const { return FItens.at(Index); }
    // Copies Value's name, controls, snapshot and properties into item Index.
    void setItems(int Index, const TKvLayoutStyleItem& Value);

private:
    QObject* FAOwner;
    QList<TKvLayoutStyleItem*> FItens;
};

// Non-visual: the layouts of a form (its parent).
class TKvLayoutManager : public QObject {
    Q_OBJECT
public:
    explicit TKvLayoutManager(QWidget* Form);

    TKvLayoutStyleList& Layouts() { return FLayouts; }
    int SelectedLayout() const { return FSelectedLayout; }
    // Loads layout Value; an index out of range (or no layouts) gives -1 and applies nothing.
    void setSelectedLayout(int Value);

private:
    TKvLayoutStyleList FLayouts;
    int FSelectedLayout = -1;
};
