#pragma once
// TfrmCarregarReferencias ("Aguarde"): the borderless splash shown after the login while the
// main window loads the references. It only listens: it shows the window's progress as it comes
// (painting at once, since the loading holds the event loop) and closes when the loading ends.
// Deletes itself when closed. Without a main window it only shows itself.
#include <QWidget>

class QLabel;
class QProgressBar;
class TKvImage;
class TfrmGaleria;

class TfrmCarregarReferencias : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCarregarReferencias(TfrmGaleria* Galeria);

private:
    void Progresso(const QString& Texto, int Maximo, int Valor);

    TKvImage* KvImage1 = nullptr;
    QProgressBar* prgReferencia = nullptr;
    QLabel* Label8 = nullptr;
};
