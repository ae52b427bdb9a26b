#pragma once
// The update window: downloads the published program into the update file next to the
// executable, streaming it to disk, and hands over to the launcher only after a complete and
// checked transfer. User-interface thread only; the download runs on the event loop and the
// window emits Terminado once, when it has closed itself (handed over or failed).
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QWidget>

#include "uInstalacao.h"

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class TKvImage;

class TfrmAtualizacao : public QWidget {
    Q_OBJECT
public:
    // pasta: the program's folder. baixarAoMostrar false keeps the window still (for pictures of it).
    TfrmAtualizacao(const QString& pasta, const TInstalacao& instalacao, bool baixarAoMostrar = true,
                    QWidget* parent = nullptr);
    ~TfrmAtualizacao() override;

    // The download; started by showing the window.
    void Atualizar();

    // After Terminado: true when the transfer was complete, checked and the launcher started.
    bool Concluido() const { return FConcluido; }
    // After Terminado without success: the message for the user.
    QString Erro() const { return FErro; }
    QString Destino() const { return FDestino; }

    QWidget* background;
    TKvImage* KvImage1;
    QLabel* Label2;
    QLabel* Label1;
    QProgressBar* progresso;
    QNetworkAccessManager* Conexao;

signals:
    void Terminado();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void ConexaoWorkBegin(qint64 total);
    void ConexaoWork(qint64 recebidos);
    void ConexaoWorkEnd();
    void Receber();
    void ResumoRecebido();
    void Entregar(const QString& esperado);
    void Falhar(const QString& erro);
    void Encerrar();

    QString FPasta;
    TInstalacao FInstalacao;
    bool FBaixarAoMostrar;
    bool FIniciado = false;
    bool FEncerrado = false;
    bool FConcluido = false;
    bool FPodeFechar = false;
    bool FCriado = false;
    QString FDestino;
    QString FErro;
    QFile FArquivo;
    QCryptographicHash FResumo{QCryptographicHash::Sha256};
    QNetworkReply* FResposta = nullptr;
    qint64 FAnunciados = -1;
    qint64 FGravados = 0;
    int FEscala = 1;
    QString FErroGravacao;
};
