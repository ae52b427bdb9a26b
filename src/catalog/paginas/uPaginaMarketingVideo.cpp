// The marketing page's player panel (layMarkPlayer): loading a video into the selected item,
// writing a stored video to the "videos" folder to play it, and the playback controls. The sound is
// muted while the page is not shown (the first video starts when the window is created).
#include "uDmGLobal.h"
#include "uItemGaleria.h"
#include "uKvButton.h"
#include "uKvPlayer.h"
#include "uMarketing.h"
#include "uPaginaMarketing.h"
#include "uServicos.h"

#include <QAudioOutput>
#include <QDir>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <climits>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

// Fills layMarkPlayer, which must already exist. It has to run before the page is first shown or
// hidden, because showEvent and hideEvent go straight to MarkMovPlayer.
void TPaginaMarketing::CriarPlayer()
{
    layMarkPlayer->setStyleSheet(u"#layMarkPlayer { background: white; border-top: 1px solid #D0D0D0; }"_s);
    layMarkPlayer->setAttribute(Qt::WA_StyledBackground);
    auto* l = new QVBoxLayout(layMarkPlayer);
    l->setContentsMargins(10, 8, 10, 10);
    l->setSpacing(8);
    MarkTrack = new QSlider(Qt::Horizontal, layMarkPlayer);
    MarkTrack->setObjectName(u"MarkTrack"_s);
    // With a range of 0 to 0 the slider stays at 0 until a real range is set.
    MarkTrack->setRange(0, 0);
    l->addWidget(MarkTrack);
    auto* lb = new QHBoxLayout;
    lb->setSpacing(6);
    // botao is a reference to the page's own pointer, so the assignment in the loop fills
    // btMarkVideoLoad and the other fields. The order of the rows is the order of the buttons from
    // left to right.
    const struct {
        TKvButton*& botao;
        QString nome, imagem, dica;
    } botoes[] = {{btMarkVideoLoad, u"btMarkVideoLoad"_s, u"subir"_s, u"Carregar vídeo"_s},
                  {KvButton4, u"KvButton4"_s, u"voltar"_s, u"Voltar"_s},
                  {btMarkVideoPlay, u"btMarkVideoPlay"_s, u"play"_s, u"Reproduzir / parar"_s},
                  {KvButton6, u"KvButton6"_s, u"avancar"_s, u"Avançar"_s}};
    for (const auto& b : botoes) {
        b.botao = new TKvButton(layMarkPlayer);
        b.botao->setObjectName(b.nome);
        b.botao->setImage(b.imagem);
        b.botao->setImageAlign(TKvImageAlign::Center);
        b.botao->setImageSize(22);
        b.botao->setFixedSize(32, 26);
        b.botao->setToolTip(b.dica);
        lb->addWidget(b.botao);
    }
    lb->addStretch(1);
    l->addLayout(lb);
    l->addStretch(1);

    MarkMovPlayer = new TKvPlayer(this);
    MarkMovPlayer->setObjectName(u"MarkMovPlayer"_s);
    MarkMovPlayer->setJanela(this);
    MarkMovPlayer->setMudo(true);  // until the page is shown
    TrackMarkUpdate = new QTimer(this);
    TrackMarkUpdate->setObjectName(u"TrackMarkUpdate"_s);
    TrackMarkUpdate->setInterval(500);

    connect(btMarkVideoLoad, &TKvButton::OnClick, this, [this] { btMarkVideoLoadClick(); });
    connect(btMarkVideoPlay, &TKvButton::OnClick, this, [this] { btMarkVideoPlayClick(); });
    connect(KvButton4, &TKvButton::OnClick, this, [this] { KvButton4Click(); });
    connect(KvButton6, &TKvButton::OnClick, this, [this] { KvButton6Click(); });
    // valueChanged also fires when code moves the slider, not just when a person drags it. A
    // setValue made without blocking the slider's signals therefore ends in Posicionar too.
    connect(MarkTrack, &QSlider::valueChanged, this, [this](int v) { MarkTrackChange(v); });
    connect(TrackMarkUpdate, &QTimer::timeout, this, [this] { TrackMarkUpdateTimer(); });
    // The button shows what the player does: the end of the clip and an error put "play" back.
    connect(MarkMovPlayer, &TKvPlayer::TocandoMudou, this, [this](bool t) { AtualizarBotaoPlay(t); });
}

void TPaginaMarketing::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    MarkMovPlayer->setMudo(false);
}

// Sets the mute and nothing else: the clip is neither stopped nor released when the page is
// hidden.
void TPaginaMarketing::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    MarkMovPlayer->setMudo(true);
}

// Driven by the player's TocandoMudou signal, not by the click, so the picture follows the
// player's state however the change came about.
void TPaginaMarketing::AtualizarBotaoPlay(bool Tocando)
{
    btMarkVideoPlay->setImage(Tocando ? u"stop"_s : u"play"_s);
}

void TPaginaMarketing::PararVideo()
{
    // The play button is a toggle, so it is pressed only while a clip is playing; on a stopped
    // player the same call would ask it to start.
    if (MarkMovPlayer->Tocando())
        btMarkVideoPlayClick();
    MarkMovPlayer->Liberar();
}

void TPaginaMarketing::MostrarVideo(int Codigo)
{
    // Read again here, so only the selected video's bytes are held while it is written.
    const std::optional<Marketing::TConteudo> c = Marketing::Conteudo(*FGlobal, Codigo);
    // A missing item or an empty video leaves the player as it was, with no message.
    if (!c || c->Bytes.isEmpty())
        return;
    VideoMarketing();  // where the frames go
    // The player lets go of its current file before the video is written to the folder, as it may
    // be holding a file in that same place.
    MarkMovPlayer->Liberar();
    const QString arquivo =
        GravarArquivoVideo(FGlobal->AppDir(), u"marketing"_s, Codigo, c->Bytes, c->Extensao);
    MarkMovPlayer->Carregar(arquivo);
    // Counts on the player being stopped after Liberar and Carregar, since this call toggles
    // playback.
    btMarkVideoPlayClick();
}

void TPaginaMarketing::btMarkVideoLoadClick()
{
    // The item is picked before the file dialog opens, so the video goes to the one selected at
    // the click. Image items and an empty selection end here.
    TItemGaleria* tile = FSelectedMark;
    if (!tile || Tipo(tile) != TDetalheTipo::tpVideo)
        return;
    const auto video = TKvPlayer::EscolherVideo(this);
    if (!video)
        return;
    try {
        // GravarVideo runs before insert, as its result is the new change stamp. If it throws,
        // FVersoes keeps the old stamp and the chosen file is not played.
        FVersoes.insert(tile->KeyValue().toInt(), Marketing::GravarVideo(*FGlobal, tile->KeyValue().toInt(),
                                                                         video->Bytes, video->Extensao));
    } catch (const TErroBanco& e) {
        FalhaGravacao(e);
        return;
    }
    VideoMarketing();
    // Plays the file the person chose, with no need to read the video back from the catalog as
    // MostrarVideo does.
    MarkMovPlayer->TocarDoInicio(video->Arquivo, MarkTrack);
}

void TPaginaMarketing::btMarkVideoPlayClick() { MarkMovPlayer->Alternar(); }

void TPaginaMarketing::KvButton4Click() { MarkMovPlayer->Voltar(); }

void TPaginaMarketing::KvButton6Click() { MarkMovPlayer->Avancar(); }

void TPaginaMarketing::MarkTrackChange(int Valor) { MarkMovPlayer->Posicionar(Valor); }

// Called at 500 ms intervals while TrackMarkUpdate runs. It hands over the slider itself, whereas
// MarkTrackChange passes just its value.
void TPaginaMarketing::TrackMarkUpdateTimer() { MarkMovPlayer->MostrarNaTrilha(MarkTrack); }
