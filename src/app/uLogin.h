#pragma once
// TfrmLogin ("frmLogin"): the borderless login window, the application's main window until a
// login succeeds. Login checks the user and the permission, creates the catalog window (which
// opens the catalog and ERP connections), hides itself and shows the loading window. Every failure
// is shown in an error box and leaves the window as it was, ready for another try.
// Owns the catalog window it creates. User-interface thread only.
#include <QWidget>
#include <memory>

class QLineEdit;
class TKvImage;
class TfrmGaleria;

class TfrmLogin : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);
    ~TfrmLogin() override;

    // Value: true for Enter or the login button, false for F1. Answers true when the catalog
    // window was created (the loading window is then on screen).
    bool Login(bool Value);
    TfrmGaleria* Galeria() const { return FGaleria.get(); }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormShow();
    bool edtUsuarioKeyDown(QKeyEvent* e);
    bool edtSenhaKeyDown(QKeyEvent* e);
    void btnLoginClick();
    void btnCloseClick();

    std::unique_ptr<TfrmGaleria> FGaleria;
    TKvImage* KvImage1 = nullptr;
    TKvImage* btnClose = nullptr;
    TKvImage* btnLogin = nullptr;
    QLineEdit* edtUsuario = nullptr;
    QLineEdit* edtSenha = nullptr;
};
