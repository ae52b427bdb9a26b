#pragma once
// The update window: shows a download of the published program (Atualizacao::TDownload) with its
// progress bar and closes itself when the transfer is over. It does no network or file work; the
// caller makes it, connects it to the download with Acompanhar and shows it. The user cannot
// close it. User-interface thread only.
#include <QWidget>

class QLabel;
class QProgressBar;
class TKvImage;

namespace Atualizacao {
class TDownload;
}

class TfrmAtualizacao : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAtualizacao(QWidget* parent = nullptr);

    // Follows Download: its size and progress on the bar, a full bar once the file is in, and the
    // window closed when the transfer is over.
    void Acompanhar(const Atualizacao::TDownload& Download);

    // What the bar shows: the size announced (-1 or 0: unknown, the bar runs without an end),
    // the bytes received, and a full bar.
    void Tamanho(qint64 total);
    void Progresso(qint64 recebidos);
    void Completo();
    // Closes the window (only this closes it).
    void Encerrar();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* background;
    TKvImage* KvImage1;
    QLabel* Label2;
    QLabel* Label1;
    QProgressBar* progresso;
    bool FPodeFechar = false;
    int FEscala = 1;
};
