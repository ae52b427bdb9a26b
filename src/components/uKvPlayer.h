#pragma once
// TKvPlayer: the video player shared by the details page and the marketing page. It wraps a
// QMediaPlayer with an explicit QAudioOutput and plays into any video output (a QVideoWidget or a
// QVideoSink). On top of the bare player it:
//  - tells the end of a clip from the media status (EndOfMedia), not only from position >= duration;
//  - keeps a seek asked for while the media is still loading and applies it once it is loaded;
//  - shows a playback error to the user once per file (Mensagens::Erro) and reports it with Falhou;
//  - releases the file (setSource(QUrl())) on Liberar, so the file can be overwritten or removed.
// Tocando() is the state a play/stop button shows: true from Tocar until Parar, the end of the clip,
// an error or Liberar. User-interface thread only.
//
// A stored video is written under "videos" of the installation folder (GravarArquivoVideo) off the
// interface thread by CarregarGravado; while it is written, and when it can't be, the player says
// so in Aviso (shown by the page in its player panel), never in a message box.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QSlider;
class QThreadPool;
class QTimer;
class QWidget;

class TKvPlayer : public QObject {
    Q_OBJECT
public:
    explicit TKvPlayer(QObject* parent = nullptr);
    ~TKvPlayer() override;

    // Where the frames go: a QVideoWidget, a QGraphicsVideoItem or a QVideoSink (null: nowhere).
    void setVideoOutput(QObject* Saida);
    // Parent of the error message box (may be null).
    void setJanela(QWidget* Janela) { FJanela = Janela; }
    // The media player is made on first use: starting Qt's media back-end costs a noticeable time
    // that a window showing no video should not pay.
    QMediaPlayer* Player() const;
    QAudioOutput* Audio() const;
    // Silences the sound (kept for a player made later).
    void setMudo(bool Mudo);

    // Opens a local file (the previous one is released first); does not start playing.
    void Carregar(const QString& Arquivo);
    // A stored video: Bytes written to "<Pasta>/videos/<Prefixo>_<Codigo><ext>" on a worker thread
    // (the file is not written again when it already holds them), then opened and, with
    // ComTocar, played. Until then Gravando() is true and Aviso() says the video is loading; a
    // write that fails leaves the player empty with the reason in Aviso(). A later Carregar,
    // CarregarGravado or Liberar drops a write still running (it finishes, nothing is opened).
    void CarregarGravado(const QString& Pasta, const QString& Prefixo, qint64 Codigo, const QByteArray& Bytes,
                         const QString& Extensao, bool ComTocar);
    bool Gravando() const { return FGravando; }
    QString Aviso() const { return FAviso; }
    // Waits for a write still running (tests, closing).
    void AguardarGravacao();
    // Stops and releases the current file; the player is empty afterwards.
    void Liberar();
    QString Arquivo() const { return FArquivo; }
    // A file is set and it has not failed.
    bool TemMidia() const;
    // The media is loaded (duration and seeking available).
    bool Carregado() const;

    void Tocar();
    void Parar();
    // Play when stopped, stop when playing (the play/stop button).
    void Alternar();
    bool Tocando() const { return FTocando; }

    // Position and duration in milliseconds.
    qint64 Posicao() const;
    qint64 Duracao() const;
    // Moves to Posicao (ms); before the media is loaded the move waits for it.
    void Posicionar(qint64 Posicao);
    // Back and forward a tenth of the duration (truncated); nothing before the media is loaded.
    void Voltar();
    void Avancar();

    // What both pages do with their track bar and the file the user picks:
    // the position and duration on the bar (its signals blocked), and a stop for a clip whose
    // back-end stopped short of telling its end (run every TrackUpdate tick);
    void MostrarNaTrilha(QSlider* Trilha);
    // opens Arquivo and plays it from the start, the bar back at 0;
    void TocarDoInicio(const QString& Arquivo, QSlider* Trilha);
    // the video the user picks ("Arquivos de video (*.avi,*.mp4)"), read whole; nothing when the
    // dialog is cancelled, or when the file is empty, larger than MaxBytesVideo or its extension
    // is not a plain one of up to 4 letters or digits (each told to the user); std::runtime_error
    // with a message naming the file when it can't be read.
    struct TVideoEscolhido {
        QString Arquivo;
        QByteArray Bytes;
        QString Extensao;  // ".avi", ".mp4"...; empty when the name has none
    };
    static std::optional<TVideoEscolhido> EscolherVideo(QWidget* Janela);
    // The largest video taken in (it is stored whole in the database and written out to be played).
    static constexpr qint64 MaxBytesVideo = 300LL * 1024 * 1024;
    // The extension stored for a video file: "." and the name's suffix in lower case when the
    // suffix is 1 to 4 letters or digits (the column holds 5 characters), empty when the name has
    // none; nothing for any other suffix.
    static std::optional<QString> ExtensaoVideo(const QString& Arquivo);

signals:
    // Tocando() changed (play, stop, end, error, release).
    void TocandoMudou(bool Tocando);
    // The clip played to its end.
    void Terminou();
    // Playback failed; Mensagem is the text shown to the user.
    void Falhou(const QString& Mensagem);
    // The player's notice changed ("Carregando o vídeo...", a failure to write, or empty).
    void AvisoMudou(const QString& Texto);

private:
    void DefinirTocando(bool Valor);
    void DefinirAviso(const QString& Texto);
    void GravacaoTerminou(quint64 Pedido, const QString& Arquivo, const QString& Erro, bool ComTocar);
    void StatusMudou(int Status);
    void ErroOcorreu(int Erro, const QString& Texto);

    mutable QMediaPlayer* FPlayer = nullptr;
    mutable QAudioOutput* FAudio = nullptr;
    QObject* FSaida = nullptr;
    bool FMudo = false;
    QWidget* FJanela = nullptr;
    QString FArquivo;
    bool FTocando = false;
    bool FFalhou = false;
    qint64 FPosicaoPendente = -1;
    // A file that neither loads nor fails within this time is a failure: the media back-end
    // sometimes never reports a cut file.
    static constexpr int LimiteCarregamentoMs = 10000;
    QTimer* FCarregamento = nullptr;
    // One worker, so writes of the same file never overlap.
    QThreadPool* FGravacao = nullptr;
    quint64 FPedido = 0;  // the write whose end still counts
    bool FGravando = false;
    QString FAviso;
};

// Writes Bytes to "<Pasta>/videos/<Prefixo>_<Codigo><ext>" and returns the file's path. The folder
// is created when missing. ext is Extensao when it is a plain extension such as ".mp4" (with or
// without the dot), ".avi" otherwise. A regular file that already holds Bytes is left as it is;
// anything else at the name (a link, a folder...) is removed first and the new file is renamed
// over the name, so nothing is ever written through a link or outside the folder, and the old file
// is replaced whole or not at all. Throws std::runtime_error with a Portuguese message when the
// folder or the file can't be written. Any thread.
// Prefixo names the kind ("detalhe", "marketing") so codes of different sequences never share a file.
QString GravarArquivoVideo(const QString& Pasta, const QString& Prefixo, qint64 Codigo,
                           const QByteArray& Bytes, const QString& Extensao);
// The label a page puts in its video view's place to show the player's Aviso (hidden, centred,
// word-wrapped, on white).
QLabel* NovoAvisoVideo(QWidget* Pai, const QString& Nome);
// The path GravarArquivoVideo writes to, without writing.
QString CaminhoArquivoVideo(const QString& Pasta, const QString& Prefixo, qint64 Codigo,
                            const QString& Extensao);
