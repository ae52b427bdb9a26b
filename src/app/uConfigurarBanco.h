#pragma once
// The database settings dialog: writes the ERP and catalog locations and the password selector
// into Parametros.ini. Shown modally by the catalog connection when that file is missing.
#include <QDialog>

class QLabel;
class QLineEdit;
class QComboBox;
class QFrame;
class TKvButton;

class TfrmConfigurarBanco : public QDialog {
    Q_OBJECT
public:
    // appDir: the folder of the executable, where Parametros.ini lives.
    explicit TfrmConfigurarBanco(const QString& appDir, QWidget* parent = nullptr);

    void FormCreate();
    void btOKClick();
    void btCancelarClick();

private:
    QString FArquivo;
    QLabel *Label1, *Label2, *Label3;
    QLineEdit *edtBanco, *edtZivovero;
    QComboBox* cbChave;
    QFrame* Rectangle2;
    TKvButton *btOK, *btCancelar;
};
