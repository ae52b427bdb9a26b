#pragma once
// TKvControle: a panel whose placement is described by properties the layout presets
// (TKvLayoutManager) read and write through QMetaObject: Align, Anchors, Height, Position (X, Y),
// Visible and Width, published in that order. TKvDockLayout arranges the TKvControle children of
// a container: Top children are stacked from the top in the order of their Position.Y, Bottom
// children from the bottom, Client fills the rest, None keeps Position and size. An aligned child
// gets its real place written back into Position, Width and Height, as a snapshot then reads it.
// Anchors are recorded and restored; placement follows Align only.
#include <QLayout>
#include <QList>
#include <QObject>
#include <QWidget>

class TKvPosition : public QObject {
    Q_OBJECT
    Q_PROPERTY(float X READ X WRITE setX)
    Q_PROPERTY(float Y READ Y WRITE setY)
public:
    explicit TKvPosition(QObject* parent = nullptr) : QObject(parent) {}
    float X() const { return FX; }
    float Y() const { return FY; }
    void setX(float Value);
    void setY(float Value);

private:
    friend class TKvDockLayout;
    friend class TKvControle;
    float FX = 0, FY = 0;
};

class TKvControle : public QWidget {
    Q_OBJECT
public:
    enum class TAlignLayout { None, Top, Left, Right, Bottom, Client, Contents };
    Q_ENUM(TAlignLayout)
    enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
    Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
    Q_FLAG(TAnchors)

private:
    Q_PROPERTY(TAlignLayout Align READ Align WRITE setAlign)
    Q_PROPERTY(TAnchors Anchors READ Anchors WRITE setAnchors)
    Q_PROPERTY(float Height READ Height WRITE setHeight)
    Q_PROPERTY(TKvPosition* Position READ Position)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(float Width READ Width WRITE setWidth)

public:
    explicit TKvControle(QWidget* parent = nullptr);

    TAlignLayout Align() const { return FAlign; }
    void setAlign(TAlignLayout Value);
    TAnchors Anchors() const { return FAnchors; }
    void setAnchors(TAnchors Value) { FAnchors = Value; }
    float Height() const { return FHeight; }
    void setHeight(float Value);
    float Width() const { return FWidth; }
    void setWidth(float Value);
    TKvPosition* Position() const { return FPosition; }
    bool Visible() const { return !isHidden(); }
    void setVisible(bool Value) override;
    // Sets X, Y, Width and Height at once.
    void setBounds(float X, float Y, float W, float H);

    // Re-arranges the container (after a property changed); nothing while arranging is suspended.
    void Realinhar();

    // Suspends arranging for its lifetime (a snapshot is applied whole, then arranged once).
    class Suspensao {
    public:
        Suspensao() { ++FSuspenso; }
        ~Suspensao() { --FSuspenso; }
        Suspensao(const Suspensao&) = delete;
        Suspensao& operator=(const Suspensao&) = delete;
    };

private:
    friend class TKvDockLayout;
    friend class TKvPosition;
    static inline int FSuspenso = 0;
    TAlignLayout FAlign = TAlignLayout::None;
    TAnchors FAnchors = TAnchors(akLeft | akTop);
    float FWidth = 100, FHeight = 100;
    TKvPosition* FPosition;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TKvControle::TAnchors)

// The docking layout of a container of TKvControle panels (other widgets are left where they are).
class TKvDockLayout : public QLayout {
    Q_OBJECT
public:
    explicit TKvDockLayout(QWidget* parent);
    ~TKvDockLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(FItens.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override { return QSize(180, 400); }
    QSize minimumSize() const override { return QSize(0, 0); }
    void setGeometry(const QRect& r) override;

private:
    QList<QLayoutItem*> FItens;
};
