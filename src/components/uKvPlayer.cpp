#include "uKvPlayer.h"

#include "uServicos.h"

#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <climits>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

TKvPlayer::TKvPlayer(QObject* parent) : QObject(parent)
{
    FCarregamento = new QTimer(this);
    FCarregamento->setSingleShot(true);
    FCarregamento->setInterval(LimiteCarregamentoMs);
    connect(FCarregamento, &QTimer::timeout, this, [this] {
        if (!Carregado())
            ErroOcorreu(static_cast<int>(QMediaPlayer::ResourceError), u"O vídeo não pôde ser carregado."_s);
    });
}

TKvPlayer::~TKvPlayer()
{
    // Release the file before the player goes, so nothing holds it afterwards.
    if (FPlayer) {
        FPlayer->stop();
        FPlayer->setSource(QUrl());
    }
}

QMediaPlayer* TKvPlayer::Player() const
{
    if (!FPlayer) {
        auto* self = const_cast<TKvPlayer*>(this);
        FPlayer = new QMediaPlayer(self);
        FAudio = new QAudioOutput(self);
        FAudio->setMuted(FMudo);
        FPlayer->setAudioOutput(FAudio);
        if (FSaida)
            FPlayer->setVideoOutput(FSaida);
        connect(FPlayer, &QMediaPlayer::mediaStatusChanged, self,
                [self](QMediaPlayer::MediaStatus s) { self->StatusMudou(static_cast<int>(s)); });
        connect(FPlayer, &QMediaPlayer::errorOccurred, self,
                [self](QMediaPlayer::Error e, const QString& texto) {
                    self->ErroOcorreu(static_cast<int>(e), texto);
                });
    }
    return FPlayer;
}

QAudioOutput* TKvPlayer::Audio() const
{
    Player();
    return FAudio;
}

void TKvPlayer::setMudo(bool Mudo)
{
    FMudo = Mudo;
    if (FAudio)
        FAudio->setMuted(Mudo);
}

void TKvPlayer::setVideoOutput(QObject* Saida)
{
    FSaida = Saida;
    if (FPlayer)
        FPlayer->setVideoOutput(Saida);
}

void TKvPlayer::Carregar(const QString& Arquivo)
{
    Liberar();
    FArquivo = Arquivo;
    FFalhou = false;
    FPosicaoPendente = -1;
    Player()->setSource(QUrl::fromLocalFile(QFileInfo(Arquivo).absoluteFilePath()));
    FCarregamento->start();
}

void TKvPlayer::Liberar()
{
    FCarregamento->stop();
    DefinirTocando(false);
    FPosicaoPendente = -1;
    if (FPlayer && !FPlayer->source().isEmpty()) {
        FPlayer->stop();
        FPlayer->setSource(QUrl());
    }
    FArquivo.clear();
    FFalhou = false;
}

bool TKvPlayer::TemMidia() const
{
    return !FArquivo.isEmpty() && !FFalhou && FPlayer && FPlayer->mediaStatus() != QMediaPlayer::InvalidMedia;
}

bool TKvPlayer::Carregado() const
{
    if (!FPlayer)
        return false;
    switch (FPlayer->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::EndOfMedia:
        return true;
    default:
        return false;
    }
}

void TKvPlayer::Tocar()
{
    if (!TemMidia())
        return;
    // A clip that ended starts again from the beginning.
    if (FPlayer->mediaStatus() == QMediaPlayer::EndOfMedia)
        FPlayer->setPosition(0);
    DefinirTocando(true);
    FPlayer->play();
}

void TKvPlayer::Parar()
{
    DefinirTocando(false);
    if (FPlayer && !FPlayer->source().isEmpty())
        FPlayer->pause();
}

void TKvPlayer::Alternar()
{
    if (FTocando)
        Parar();
    else
        Tocar();
}

qint64 TKvPlayer::Posicao() const
{
    if (FPosicaoPendente >= 0)
        return FPosicaoPendente;
    return FPlayer ? FPlayer->position() : 0;
}

qint64 TKvPlayer::Duracao() const { return FPlayer ? FPlayer->duration() : 0; }

void TKvPlayer::Posicionar(qint64 Posicao)
{
    if (FArquivo.isEmpty())
        return;
    if (Posicao < 0)
        Posicao = 0;
    if (!Carregado()) {
        FPosicaoPendente = Posicao;
        return;
    }
    if (Duracao() > 0 && Posicao > Duracao())
        Posicao = Duracao();
    FPlayer->setPosition(Posicao);
}

void TKvPlayer::Voltar()
{
    if (Carregado())
        Posicionar(Posicao() - Duracao() / 10);
}

void TKvPlayer::Avancar()
{
    if (Carregado())
        Posicionar(Posicao() + Duracao() / 10);
}

void TKvPlayer::MostrarNaTrilha(QSlider* Trilha)
{
    if (!TemMidia())
        return;
    {
        const QSignalBlocker b(Trilha);
        Trilha->setMaximum(int(qMin<qint64>(Duracao(), INT_MAX)));
        Trilha->setValue(int(qMin<qint64>(Posicao(), INT_MAX)));
    }
    // The end normally comes from the player itself.
    if (FTocando && Duracao() > 0 && Posicao() >= Duracao() &&
        FPlayer->playbackState() != QMediaPlayer::PlayingState)
        Parar();
}

void TKvPlayer::TocarDoInicio(const QString& Arquivo, QSlider* Trilha)
{
    Carregar(Arquivo);
    {
        const QSignalBlocker b(Trilha);
        Trilha->setValue(0);
    }
    Tocar();
}

std::optional<TKvPlayer::TVideoEscolhido> TKvPlayer::EscolherVideo(QWidget* Janela)
{
    TVideoEscolhido v;
    v.Arquivo =
        Arquivos::Abrir(u"Arquivos de video (*.avi,*.mp4)|*.avi;*.mp4"_s, Janela, {}, TTipoArquivo::Videos);
    if (v.Arquivo.isEmpty())
        return std::nullopt;
    QFile f(v.Arquivo);
    if (f.open(QIODevice::ReadOnly))
        v.Bytes = f.readAll();
    if (!f.isOpen() || f.error() != QFileDevice::NoError)
        throw std::runtime_error(u"Não foi possível ler o vídeo \"%1\": %2"_s
                                     .arg(QDir::toNativeSeparators(v.Arquivo), f.errorString())
                                     .toStdString());
    if (v.Bytes.isEmpty()) {
        Mensagens::Informacao(u"O arquivo \"%1\" está vazio."_s.arg(QFileInfo(v.Arquivo).fileName()), Janela);
        return std::nullopt;
    }
    const QString sufixo = QFileInfo(v.Arquivo).suffix();
    v.Extensao = sufixo.isEmpty() ? QString() : u"."_s + sufixo;
    return v;
}

void TKvPlayer::DefinirTocando(bool Valor)
{
    if (FTocando == Valor)
        return;
    FTocando = Valor;
    emit TocandoMudou(Valor);
}

void TKvPlayer::StatusMudou(int Status)
{
    switch (static_cast<QMediaPlayer::MediaStatus>(Status)) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        FCarregamento->stop();
        // The back-end finishes its own state change after announcing the status: the waiting move
        // goes after it, or it would be undone.
        if (FPosicaoPendente >= 0)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (FPosicaoPendente >= 0 && Carregado()) {
                        const qint64 p = FPosicaoPendente;
                        FPosicaoPendente = -1;
                        Posicionar(p);
                    }
                },
                Qt::QueuedConnection);
        break;
    case QMediaPlayer::EndOfMedia:
        if (FTocando) {
            DefinirTocando(false);
            emit Terminou();
        }
        break;
    case QMediaPlayer::InvalidMedia:
        // Some back-ends report a file they can't read only through the status.
        ErroOcorreu(static_cast<int>(QMediaPlayer::FormatError), {});
        break;
    default:
        break;
    }
}

void TKvPlayer::ErroOcorreu(int Erro, const QString& Texto)
{
    if (Erro == QMediaPlayer::NoError || FArquivo.isEmpty() || FFalhou)
        return;
    FFalhou = true;
    FCarregamento->stop();
    FPosicaoPendente = -1;
    DefinirTocando(false);
    QString mensagem = u"Não foi possível reproduzir o vídeo \"%1\"."_s.arg(QFileInfo(FArquivo).fileName());
    if (!Texto.isEmpty())
        mensagem += u"\n\n"_s + Texto;
    Mensagens::Erro(mensagem, FJanela);
    emit Falhou(mensagem);
}

QString CaminhoArquivoVideo(const QString& Pasta, const QString& Prefixo, qint64 Codigo,
                            const QString& Extensao)
{
    static const QRegularExpression valida(u"^\\.?[A-Za-z0-9]{1,5}$"_s);
    QString ext = valida.match(Extensao).hasMatch() ? Extensao.toLower() : u".avi"_s;
    if (!ext.startsWith(u'.'))
        ext.prepend(u'.');
    return QDir(Pasta).filePath(u"videos/%1_%2%3"_s.arg(Prefixo).arg(Codigo).arg(ext));
}

QString GravarArquivoVideo(const QString& Pasta, const QString& Prefixo, qint64 Codigo,
                           const QByteArray& Bytes, const QString& Extensao)
{
    const QString caminho = CaminhoArquivoVideo(Pasta, Prefixo, Codigo, Extensao);
    const QString pasta = QFileInfo(caminho).absolutePath();
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(
            u"Não foi possível criar a pasta de vídeos \"%1\"."_s.arg(QDir::toNativeSeparators(pasta))
                .toStdString());
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(Bytes) != Bytes.size() || !arquivo.commit())
        throw std::runtime_error(u"Não foi possível gravar o vídeo em \"%1\": %2"_s
                                     .arg(QDir::toNativeSeparators(caminho), arquivo.errorString())
                                     .toStdString());
    return caminho;
}
