/*
 * Docks controls inside their parent from floating-point positions and sizes. The setters store a
 * value and call Realinhar, which lays out the whole parent when it has a TKvDockLayout and
 * otherwise moves just this control. The layout takes top, bottom, left and right controls in that
 * order from a shrinking free rectangle, then gives what is left to Client. Resulting bounds are
 * written back into the controls, so they also serve as sort keys for the next pass.
 */
#include "uKvControle.h"

#include <QtMath>
#include <algorithm>

void TKvPosition::setX(float Value)
{
    FX = Value;
    if (auto* c = qobject_cast<TKvControle*>(parent()))
        c->Realinhar();
}

void TKvPosition::setY(float Value)
{
    FY = Value;
    if (auto* c = qobject_cast<TKvControle*>(parent()))
        c->Realinhar();
}

TKvControle::TKvControle(QWidget* parent) : QWidget(parent), FPosition(new TKvPosition(this)) {}

void TKvControle::setAlign(TAlignLayout Value)
{
    FAlign = Value;
    Realinhar();
}

void TKvControle::setHeight(float Value)
{
    FHeight = std::max(0.0f, Value);
    Realinhar();
}

void TKvControle::setWidth(float Value)
{
    FWidth = std::max(0.0f, Value);
    Realinhar();
}

void TKvControle::setVisible(bool Value)
{
    // Must be read before the base call: showing a hidden control or hiding a shown one is a
    // change. The siblings then need a new layout, because hidden controls take no space.
    const bool mudou = Value == isHidden();
    QWidget::setVisible(Value);
    if (mudou)
        Realinhar();
}

void TKvControle::setBounds(float X, float Y, float W, float H)
{
    // The fields are written directly, not through setX and setY, so that the four values lead to
    // a single realignment.
    FPosition->FX = X;
    FPosition->FY = Y;
    FWidth = std::max(0.0f, W);
    FHeight = std::max(0.0f, H);
    Realinhar();
}

void TKvControle::Realinhar()
{
    // While the counter is above zero, new values are stored but nothing moves.
    if (FSuspenso > 0)
        return;
    QWidget* pai = parentWidget();
    if (auto* lay = pai ? qobject_cast<TKvDockLayout*>(pai->layout()) : nullptr)
        lay->setGeometry(pai->contentsRect());
    else
        setGeometry(qRound(FPosition->FX), qRound(FPosition->FY), qRound(FWidth), qRound(FHeight));
}

TKvDockLayout::TKvDockLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TKvDockLayout::~TKvDockLayout() { qDeleteAll(FItens); }

void TKvDockLayout::addItem(QLayoutItem* item) { FItens.append(item); }

QLayoutItem* TKvDockLayout::itemAt(int index) const
{
    return index >= 0 && index < FItens.size() ? FItens.at(index) : nullptr;
}

// The caller owns the item returned; those still in the list are deleted by the destructor.
QLayoutItem* TKvDockLayout::takeAt(int index)
{
    return index >= 0 && index < FItens.size() ? FItens.takeAt(index) : nullptr;
}

void TKvDockLayout::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    QWidget* pai = parentWidget();
    if (!pai)
        return;
    QList<TKvControle*> filhos;
    // Controls are found among the parent's children, not in FItens. isHidden, unlike isVisible,
    // does not depend on the parent being shown already.
    for (QObject* o : pai->children())
        if (auto* c = qobject_cast<TKvControle*>(o); c && !c->isHidden())
            filhos.append(c);
    using A = TKvControle::TAlignLayout;
    auto porY = [](TKvControle* a, TKvControle* b) { return a->FPosition->FY < b->FPosition->FY; };
    auto porX = [](TKvControle* a, TKvControle* b) { return a->FPosition->FX < b->FPosition->FX; };
    QList<TKvControle*> topo, base, esquerda, direita;
    for (TKvControle* c : filhos) {
        switch (c->FAlign) {
        case A::Top:
            topo.append(c);
            break;
        case A::Bottom:
            base.append(c);
            break;
        case A::Left:
            esquerda.append(c);
            break;
        case A::Right:
            direita.append(c);
            break;
        default:
            break;
        }
    }
    std::stable_sort(topo.begin(), topo.end(), porY);
    // Reversed, so the control with the greatest Y is placed first, against the bottom edge; the
    // right side does the same with X. Equal positions keep child order.
    std::stable_sort(base.begin(), base.end(), [&](TKvControle* a, TKvControle* b) { return porY(b, a); });
    std::stable_sort(esquerda.begin(), esquerda.end(), porX);
    std::stable_sort(direita.begin(), direita.end(),
                     [&](TKvControle* a, TKvControle* b) { return porX(b, a); });

    const QRect area = r.marginsRemoved(contentsMargins());
    QRectF livre(area);
    // Writes the fields directly, because the setters would call Realinhar and re-enter this
    // layout. Negative sizes, which arise once the free area is used up, become zero.
    auto colocar = [](TKvControle* c, QRectF g) {
        g.setWidth(std::max(0.0, g.width()));
        g.setHeight(std::max(0.0, g.height()));
        c->FPosition->FX = float(g.x());
        c->FPosition->FY = float(g.y());
        c->FWidth = float(g.width());
        c->FHeight = float(g.height());
        c->setGeometry(g.toRect());
    };
    // In a 200 x 100 area, a Top of 30 leaves y from 30 to 100, a Bottom of 20 leaves 30 to 80,
    // and a Left of 50 leaves Client 150 x 50.
    for (TKvControle* c : topo) {
        const double h = c->FHeight;  // kept whole even when the container is smaller
        colocar(c, QRectF(livre.x(), livre.y(), livre.width(), h));
        livre.setTop(livre.top() + h);
    }
    for (TKvControle* c : base) {
        const double h = c->FHeight;  // kept whole even when the container is smaller
        colocar(c, QRectF(livre.x(), livre.bottom() - h, livre.width(), h));
        livre.setBottom(livre.bottom() - h);
    }
    for (TKvControle* c : esquerda) {
        const double w = c->FWidth;
        colocar(c, QRectF(livre.x(), livre.y(), w, livre.height()));
        livre.setLeft(livre.left() + w);
    }
    for (TKvControle* c : direita) {
        const double w = c->FWidth;
        colocar(c, QRectF(livre.right() - w, livre.y(), w, livre.height()));
        livre.setRight(livre.right() - w);
    }
    // Runs last because Client needs the final free area; several Client controls would share the
    // same rectangle. Contents covers the whole area, docked controls included, and None keeps its
    // stored bounds.
    for (TKvControle* c : filhos) {
        if (c->FAlign == A::Client)
            colocar(c, livre);
        else if (c->FAlign == A::Contents)
            colocar(c, QRectF(area));
        else if (c->FAlign == A::None)
            c->setGeometry(qRound(c->FPosition->FX), qRound(c->FPosition->FY), qRound(c->FWidth),
                           qRound(c->FHeight));
    }
}
