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
// GravarArquivoVideo writes a stored video under "videos" of the installation folder.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class QAudioOutput;
class QMediaPlayer;
class QSlider;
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
    // dialog is cancelled or the file is empty (told to the user); std::runtime_error with a
    // message naming the file when it can't be read.
    struct TVideoEscolhido {
        QString Arquivo;
        QByteArray Bytes;
        QString Extensao;  // ".avi", ".mp4"...; empty when the name has none
    };
    static std::optional<TVideoEscolhido> EscolherVideo(QWidget* Janela);

signals:
    // Tocando() changed (play, stop, end, error, release).
    void TocandoMudou(bool Tocando);
    // The clip played to its end.
    void Terminou();
    // Playback failed; Mensagem is the text shown to the user.
    void Falhou(const QString& Mensagem);

private:
    void DefinirTocando(bool Valor);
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
};

// Writes Bytes to "<Pasta>/videos/<Prefixo>_<Codigo><ext>" and returns the file's path. The folder
// is created when missing. ext is Extensao when it is a plain extension such as ".mp4" (with or
// without the dot), ".avi" otherwise. The file is replaced whole or not at all. Throws
// std::runtime_error with a Portuguese message when the folder or the file can't be written.
// Prefixo names the kind ("detalhe", "marketing") so codes of different sequences never share a file.
QString GravarArquivoVideo(const QString& Pasta, const QString& Prefixo, qint64 Codigo,
                           const QByteArray& Bytes, const QString& Extensao);
// The path GravarArquivoVideo writes to, without writing.
QString CaminhoArquivoVideo(const QString& Pasta, const QString& Prefixo, qint64 Codigo,
                            const QString& Extensao);
