#pragma once
// Small helpers shared by the component tests: synthetic mouse events, and picture files
// (ArquivosImagem.h).
#include "ArquivosImagem.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

inline void Mouse(QWidget* w, QEvent::Type tipo, QPointF pos, Qt::MouseButtons botoes = Qt::LeftButton,
                  Qt::MouseButton botao = Qt::LeftButton)
{
    QMouseEvent e(tipo, pos, w->mapToGlobal(pos), tipo == QEvent::MouseMove ? Qt::NoButton : botao, botoes,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void Clicar(QWidget* w, QPointF pos = QPointF(5, 5))
{
    Mouse(w, QEvent::MouseButtonPress, pos);
    Mouse(w, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}
