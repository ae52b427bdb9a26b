#pragma once
// TfrmCarregarReferencias ("Aguarde"): the borderless splash shown after the login while the
// main window loads the references; showing it starts the loading, which closes it and shows the
// main window. Deletes itself when closed. Without a main window it only shows itself.
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class TKvImage;
class TfrmGaleria;

class TfrmCarregarReferencias : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCarregarReferencias(TfrmGaleria* Galeria);

    TKvImage* KvImage1 = nullptr;
    QProgressBar* prgReferencia = nullptr;
    QLabel* Label8 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    QPointer<TfrmGaleria> FGaleria;
    bool FIniciado = false;
};
