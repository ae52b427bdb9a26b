#pragma once
// The screenshot tour's registry: a name (the PNG's file name) and a function that builds the
// top-level widget to show. Register a window with one line in any tour_*.cpp of this folder:
//
//     static RegistrarJanela r("login", [] { return new TfrmLogin; });
//
// The tour shows the widget as a real window (size it yourself; it is shown as it is, never
// maximised), waits until it is exposed, lets pending events run, writes NAME.png and deletes it.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

using ConstrutorJanela = std::function<QWidget*()>;

struct JanelaTour {
    QString nome;
    ConstrutorJanela construir;
};

std::vector<JanelaTour>& RegistroTour();

struct RegistrarJanela {
    RegistrarJanela(const char* nome, ConstrutorJanela construir);
};
