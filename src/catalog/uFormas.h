#pragma once
// Small building blocks shared by the frame and the pages: a flat rectangle with border lines on
// chosen sides, and an event filter that runs a handler.
#include <QColor>
#include <QEvent>
#include <QObject>
#include <QPainter>
#include <QWidget>
#include <functional>

class TRetangulo : public QWidget {
public:
    TRetangulo(QWidget* parent, QColor fill, QColor borda = QColor(), int espessura = 0, Qt::Edges lados = {})
        : QWidget(parent), FFill(fill), FBorda(borda), FEspessura(espessura), FLados(lados)
    {
    }
    std::function<void()> OnResize;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), FFill);
        if (FEspessura <= 0 || !FBorda.isValid())
            return;
        const int e = FEspessura;
        if (FLados & Qt::RightEdge)
            p.fillRect(width() - e, 0, e, height(), FBorda);
        if (FLados & Qt::LeftEdge)
            p.fillRect(0, 0, e, height(), FBorda);
        if (FLados & Qt::BottomEdge)
            p.fillRect(0, height() - e, width(), e, FBorda);
        if (FLados & Qt::TopEdge)
            p.fillRect(0, 0, width(), e, FBorda);
    }
    void resizeEvent(QResizeEvent*) override
    {
        if (OnResize)
            OnResize();
    }

private:
    QColor FFill, FBorda;
    int FEspessura;
    Qt::Edges FLados;
};

// Runs a handler for the events of the objects it is installed on.
class TFiltroEventos : public QObject {
public:
    TFiltroEventos(QObject* parent, std::function<bool(QObject*, QEvent*)> f)
        : QObject(parent), F(std::move(f))
    {
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override { return F(o, e); }

private:
    std::function<bool(QObject*, QEvent*)> F;
};
