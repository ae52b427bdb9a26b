#pragma once
// TBarraDesfazer ("barraDesfazer"): the bar at the bottom of the catalog window that says what a
// removal just took, with "Desfazer" (and Ctrl+Z) for a few seconds. It follows the entries the
// trash announces (Lixeira::Avisos); several removals announced close together are undone
// together. It lies over the window's bottom edge and moves nothing: it stays while the pointer is
// over it, and a click on it never reaches what lies under it. Ctrl+Z reaches it from a text field
// that has no edit of its own to undo. User-interface thread only.
#include <QFrame>
#include <QList>
#include <functional>

class QLabel;
class QPushButton;
class QShortcut;
class QTimer;

class TBarraDesfazer : public QFrame {
    Q_OBJECT
public:
    // Desfazer restores the entries (newest last); it answers whether they came back.
    TBarraDesfazer(QWidget* Janela, std::function<bool(const QList<int>&)> Desfazer);

    // How long the bar stays (ms); 8 s unless a test says otherwise.
    static void setDuracao(int Ms);
    static int Duracao();

    void Mostrar(const QList<int>& Codigos, const QString& Texto);
    void Desfazer();
    const QList<int>& Codigos() const { return FCodigos; }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void showEvent(QShowEvent* Evento) override;
    void hideEvent(QHideEvent* Evento) override;
    void enterEvent(QEnterEvent* Evento) override;
    void leaveEvent(QEvent* Evento) override;
    void mousePressEvent(QMouseEvent* Evento) override;
    void mouseReleaseEvent(QMouseEvent* Evento) override;
    void mouseDoubleClickEvent(QMouseEvent* Evento) override;

private:
    void Posicionar();
    void Expirar();
    // Whether the text field Foco would take Ctrl+Z for an edit of its own.
    static bool DesfazProprio(QObject* Foco);
    std::function<bool(const QList<int>&)> FDesfazer;
    QList<int> FCodigos;
    QString FTexto;
    qint64 FMostradaEm = 0;
    QLabel* lblDesfazer;
    QPushButton* btDesfazer;
    QPushButton* btFecharDesfazer;
    QShortcut* FAtalho;
    QTimer* FTempo;
};
