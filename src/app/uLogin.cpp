/*
 * Builds the login window and takes a user from typed credentials to the loading of the catalog.
 * Key presses and mouse releases in the fields and picture buttons pass through one event filter,
 * which hands them to small handlers that end in Login or close the window. Login turns away what
 * it can before it asks the database, then checks the user and the permission and creates the
 * catalog window in one guarded block. FGaleria being set marks a login that has succeeded, so a
 * later call returns early.
 */
#include "uLogin.h"

#include "uAplicacao.h"
#include "uBanco.h"
#include "uCargaReferencias.h"
#include "uCatalogo.h"
#include "uDMExterno.h"
#include "uCarregarReferencias.h"
#include "uDmGLobal.h"
#include "uKvImage.h"
#include "uPrincipal.h"
#include "uServicos.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

namespace {
TKvImage* Figura(QWidget* pai, const char* nome, const char* recurso, QRect geometria)
{
    auto* img = new TKvImage(pai);
    img->setObjectName(QString::fromLatin1(nome));
    img->setGeometry(geometria);
    img->setAlignment(TKvImageAlignment::iaCenter);
    // Clicking a picture leaves the focus in the field being typed in.
    img->setFocusPolicy(Qt::NoFocus);
    img->LoadFromResorce(QString::fromLatin1(recurso));
    return img;
}

QLineEdit* Edicao(QWidget* pai, const char* nome, QRect geometria, int tamanhoFonte)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setProperty("StyleLookup", QStringLiteral("transparentedit"));
    e->setGeometry(geometria);
    e->setMaxLength(10);
    e->setFrame(false);
    QFont f = e->font();
    f.setPixelSize(tamanhoFonte);
    e->setFont(f);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: #6E6E6E; }"));
    return e;
}
}

TfrmLogin::TfrmLogin(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Galvora"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(299, 485);

    // Created first, so it lies beneath the siblings created after it.
    KvImage1 = Figura(this, "KvImage1", "login", QRect(0, 0, 297, 483));
    btnClose = Figura(this, "btnClose", "login_fechar", QRect(256, 27, 17, 22));
    btnLogin = Figura(this, "btnLogin", "login_botao", QRect(22, 343, 253, 39));
    btnClose->setCursor(Qt::PointingHandCursor);
    btnLogin->setCursor(Qt::PointingHandCursor);
    btnClose->installEventFilter(this);
    btnLogin->installEventFilter(this);

    edtUsuario = Edicao(this, "edtUsuario", QRect(68, 239, 192, 28), 16);
    edtSenha = Edicao(this, "edtSenha", QRect(68, 295, 192, 20), 14);
    edtSenha->setEchoMode(QLineEdit::Password);
    edtUsuario->installEventFilter(this);
    edtSenha->installEventFilter(this);

    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

// Defined here, where TfrmGaleria is a complete type, because the unique_ptr member needs that to
// delete it.
TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::showEvent(QShowEvent*) { FormShow(); }

void TfrmLogin::FormShow() { edtUsuario->setFocus(Qt::OtherFocusReason); }

bool TfrmLogin::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == edtUsuario)
            return edtUsuarioKeyDown(k);
        if (o == edtSenha)
            return edtSenhaKeyDown(k);
    }
    // The widget that was pressed also gets the release, so the position decides: dragging off a
    // button before letting go cancels the click. On the 17 by 22 btnClose, a release at x 20 does
    // nothing.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        auto* w = static_cast<QWidget*>(o);
        if (w->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
            if (o == btnLogin)
                btnLoginClick();
            else if (o == btnClose)
                btnCloseClick();
        }
        // Button releases stop here even when they fell outside; those of the text fields go on to
        // the fields.
        return o == btnLogin || o == btnClose;
    }
    return QWidget::eventFilter(o, e);
}

bool TfrmLogin::edtUsuarioKeyDown(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        edtSenha->setFocus(Qt::TabFocusReason);
        return true;
    }
    // The resent event comes back through this filter, but its text is now outside a to z, so it
    // reaches the field and the recursion ends after one step: "a" is swallowed and "A" inserted.
    const QString t = e->text();
    if (t.size() == 1 && t[0] >= u'a' && t[0] <= u'z') {
        // The same key, typed in capitals.
        QKeyEvent maiuscula(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                            e->nativeModifiers(), t.toUpper(), e->isAutoRepeat(), ushort(e->count()));
        QCoreApplication::sendEvent(edtUsuario, &maiuscula);
        return true;
    }
    return false;
}

bool TfrmLogin::edtSenhaKeyDown(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Login(true);
        return true;
    }
    if (e->key() == Qt::Key_F1) {
        Login(false);
        return true;
    }
    return false;
}

void TfrmLogin::btnLoginClick() { Login(true); }

void TfrmLogin::btnCloseClick() { close(); }

bool TfrmLogin::Login(bool Value)
{
    TdmGlobal* global = dmGlobal();
    // Stored before any check, so it reflects the latest attempt even if that attempt fails.
    global->EnterModo = Value;
    if (FGaleria)
        return true;
    // Without the Firebird client nothing below can work: said plainly, before anything calls it.
    if (const QString falta = Firebird::ClienteIndisponivel(); !falta.isEmpty()) {
        Mensagens::Erro(falta, this);
        return false;
    }
    if (edtUsuario->text().isEmpty()) {
        Mensagens::Erro(QStringLiteral("É necessário informar o usuário"), this);
        return false;
    }
    if (edtSenha->text().isEmpty()) {
        Mensagens::Erro(QStringLiteral("É necessário informar a senha"), this);
        return false;
    }
    // The strip's rows travel on connections of their own while the user is checked and the
    // window is built; they are dropped if the login fails.
    std::unique_ptr<TCargaReferencias> carga;
    // Without the ERP module, or with sqlConn already connected, carga stays null and the catalog
    // window receives that null.
    if (TdmExterno* externo = dmExterno(); externo && !global->sqlConn->Connected())
        carga = std::make_unique<TCargaReferencias>(global->LocalCatalogo(), externo->LocalSemAcesso(),
                                                    global->ScriptsExecutados);
    TfrmGaleria::PrepararImagens();
    // Set only once the catalog window exists, so whatever ends the block sooner counts as a
    // failed login and keeps this window on screen.
    bool criada = false;
    Protegido([&] {
        if (!global->validarLogin(edtUsuario->text(), edtSenha->text())) {
            Mensagens::Erro(QStringLiteral("Usuário ou senha inválidos."), this);
            return;
        }
        const QString grupos = Catalogo::GruposDoLogin(*global);
        if (!global->validarPermissao(grupos)) {
            Mensagens::Erro(QStringLiteral("O usuário não possui permissões para acessar o sistema."), this);
            return;
        }
        FGaleria = std::make_unique<TfrmGaleria>(global, dmExterno(), std::move(carga));
        criada = true;
    });
    if (!criada)
        return false;
    // Hidden and not closed, since this object still owns the catalog window.
    hide();
    // The splash follows the loading, which starts once the splash is on screen.
    auto* carregando = new TfrmCarregarReferencias(FGaleria.get());
    carregando->show();
    // A zero timer fires once control is back in the event loop. With the catalog window as its
    // context, the call is dropped if that window is destroyed first.
    QTimer::singleShot(0, FGaleria.get(), [g = FGaleria.get()] { g->CarregarReferencias(); });
    return true;
}
