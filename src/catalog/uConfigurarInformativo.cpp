/*
 * Builds and runs the modal dialog that edits one callout. FormCreate places the widgets at fixed
 * coordinates and connects them; setInformativo copies the callout's values in and then runs the
 * change handlers, which paint the marker preview and the text box; btSalvarClick copies the
 * values back. The position of the grip imgResize decides the size of the text box: loading and
 * dragging both move the grip and then call AjustarCaixaTexto, which derives the box from it.
 * Mouse and key events of the child widgets arrive through eventFilter, which carries the drag in
 * FMover and FStartPos.
 */
#include "uConfigurarInformativo.h"

#include "uInformativo.h"
#include "uKvButton.h"
#include "uKvColorComboBox.h"
#include "uResources.h"
#include "uServicos.h"

#include <QComboBox>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSlider>
#include <QTextCursor>
#include <QtMath>

#include "uInformativos.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A filled rectangle with a solid border of a chosen colour.
class TRetanguloBorda : public QWidget {
public:
    TRetanguloBorda(QWidget* parent, QColor fill, QColor borda, int espessura,
                    Qt::PenStyle estilo = Qt::SolidLine)
        : QWidget(parent), Preenchimento(fill), Borda(borda), Espessura(espessura), Estilo(estilo)
    {
    }
    // The dialog's change handlers write these fields directly. A write does not repaint by
    // itself, so it has to be followed by update().
    QColor Preenchimento, Borda;
    int Espessura;
    Qt::PenStyle Estilo;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Preenchimento);
        // Thickness 0 means no border, as for rectTexto. Without this return a QPen of width 0
        // would still draw a hairline one pixel wide.
        if (Espessura <= 0)
            return;
        QPen pen(Borda, Espessura, Estilo);
        p.setPen(pen);
        // The pen is centred on its path, so the path is moved in by half the thickness: a border
        // of 2 is drawn 1 inside the edge and fills the outermost 2 pixels instead of losing half
        // of them to clipping.
        const double m = Espessura / 2.0;
        p.drawRect(QRectF(rect()).adjusted(m, m, -m, -m));
    }
};

}  // namespace

QColor FundoPreviewMarcador(quint32 CorMarcador)
{
    const QColor c = QColor::fromRgba(CorMarcador);
    // HSL lightness is the mean of the largest and the smallest channel: white gives 1.0 and gets
    // the dark grey, pure red gives 0.5 and gets the near-white.
    return c.lightnessF() > 0.6 ? QColor(0x5A, 0x64, 0x6E) : QColor(0xF4, 0xF6, 0xF8);
}

namespace {
// The resize grip: three diagonal strokes in the bottom-right corner.
class TGarra : public QWidget {
public:
    explicit TGarra(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 1.5));
        const int w = width(), h = height();
        for (int i = 0; i < 3; ++i) {
            // The distance from the corner is 4, 9 and 14. On the 18 x 18 grip the shortest stroke
            // runs from (16, 14) to (14, 16) and the longest from (16, 4) to (4, 16).
            const int d = 4 + i * 5;
            p.drawLine(QPointF(w - 2, h - d), QPointF(w - d, h - 2));
        }
    }
};

// Keep the entries as plain decimal numbers: setInformativo looks a size up by its text, and
// TamanhoFonteEscolhido turns the chosen text back into a number.
const char16_t* const TamanhosFonte[] = {u"12", u"14", u"16", u"18", u"20", u"22",
                                         u"24", u"26", u"28", u"30", u"32"};

// The label belongs to pai, so callers may ignore the returned pointer.
QLabel* Rotulo(QWidget* pai, const QString& texto, int x, int y, int w = 90)
{
    auto* l = new QLabel(texto, pai);
    l->setGeometry(x, y, w, 24);
    return l;
}
}  // namespace

TfrmConfigurarInformativo::TfrmConfigurarInformativo(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmConfigurarInformativo"_s);
    setWindowTitle(u"Configurar Informativo"_s);
    // CustomizeWindowHint switches the default title bar hints off, so each wanted one is named;
    // there is no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The children have absolute positions and no layout moves them, so the window must keep this
    // size.
    setFixedSize(833, 514);
    setModal(true);
    FormCreate();
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

// Called once, from the constructor. The widget pointers have no initial value in the class, so
// nothing may use one before its line here has run.
void TfrmConfigurarInformativo::FormCreate()
{
    auto secao = [this](const QString& texto, int x, int y) {
        auto* l = new QLabel(texto, this);
        QFont f = l->font();
        f.setBold(true);
        f.setPixelSize(14);
        l->setFont(f);
        l->setGeometry(x, y, 300, 22);
        return l;
    };

    Rotulo(this, u"Título:"_s, 12, 10, 60);
    edtTitulo = new QLineEdit(this);
    edtTitulo->setObjectName(u"edtTitulo"_s);
    edtTitulo->setGeometry(72, 10, 320, 24);
    edtTitulo->setMaxLength(Informativos::TamanhoMaximoTitulo);

    secao(u"Marcador"_s, 12, 46)->setObjectName(u"lblMarcador"_s);
    Rotulo(this, u"Tamanho:"_s, 12, 78, 70);
    trackSize = new QSlider(Qt::Horizontal, this);
    trackSize->setObjectName(u"trackSize"_s);
    trackSize->setGeometry(90, 78, 170, 24);
    // The preview frame is 105 wide, so the largest marker, 98, still leaves 3.5 on each side.
    // QSlider clamps a value outside this range.
    trackSize->setRange(21, 98);
    trackSize->setSingleStep(2);
    trackSize->setPageStep(2);
    trackSize->setValue(21);
    Rotulo(this, u"Cor:"_s, 12, 112, 70);
    cbMarcadorCor = new TKvColorComboBox(this);
    cbMarcadorCor->setObjectName(u"cbMarcadorCor"_s);
    cbMarcadorCor->setGeometry(90, 112, 170, 26);
    cbMarcadorCor->setColor(0xFFFFFFFF);

    // TRetanguloBorda is local to this file, so the class keeps the frame as a plain QWidget.
    // cbMarcadorCorChange casts it back, which holds only while it is created with this type; the
    // same goes for rectInformacao.
    auto* moldura =
        new TRetanguloBorda(this, QColor(0xF4, 0xF6, 0xF8), QColor::fromRgba(0xFF436A9C), 1, Qt::DashLine);
    layoutInformacao = moldura;
    layoutInformacao->setObjectName(u"layoutInformacao"_s);
    layoutInformacao->setGeometry(287, 62, 105, 105);

    secao(u"Caixa de texto"_s, 430, 46)->setObjectName(u"lblCaixaTexto"_s);
    Rotulo(this, u"Cor da fonte:"_s, 430, 78);
    cbCorFonte = new TKvColorComboBox(this);
    cbCorFonte->setObjectName(u"cbCorFonte"_s);
    cbCorFonte->setGeometry(525, 78, 170, 26);
    Rotulo(this, u"Tamanho:"_s, 705, 78, 60);
    cbFontSize = new QComboBox(this);
    cbFontSize->setObjectName(u"cbFontSize"_s);
    cbFontSize->setGeometry(765, 78, 56, 26);
    for (const char16_t* t : TamanhosFonte)
        cbFontSize->addItem(QString::fromUtf16(t));
    Rotulo(this, u"Cor da caixa:"_s, 430, 112);
    cbCorCaixa = new TKvColorComboBox(this);
    cbCorCaixa->setObjectName(u"cbCorCaixa"_s);
    cbCorCaixa->setGeometry(525, 112, 170, 26);
    Rotulo(this, u"Alinhar:"_s, 430, 146);
    cbAlinhamento = new QComboBox(this);
    cbAlinhamento->setObjectName(u"cbAlinhamento"_s);
    cbAlinhamento->setGeometry(525, 146, 200, 28);
    cbAlinhamento->setIconSize(QSize(32, 24));
    // The row index is what the callout stores as its Alinhamento, so the order of these names and
    // of the pictures below must not change.
    const QString nomes[] = {u"Superior esquerdo"_s, u"Superior direito"_s, u"Inferior esquerdo"_s,
                             u"Inferior direito"_s};
    const QString figuras[] = {u"alinhamento_se"_s, u"alinhamento_sd"_s, u"alinhamento_ie"_s,
                               u"alinhamento_id"_s};
    for (int i = 0; i < 4; ++i)
        cbAlinhamento->addItem(QIcon(QPixmap::fromImage(LoadBitmapFromResource(figuras[i]))), nomes[i]);
    cbAlinhamento->setCurrentIndex(0);

    rectTexto = new TRetanguloBorda(this, QColor::fromRgba(0xFFA2A0A0), QColor(), 0);
    rectTexto->setObjectName(u"rectTexto"_s);
    rectTexto->setGeometry(8, 216, 817, 233);
    auto* caixa = new TRetanguloBorda(rectTexto, QColor::fromRgba(0xFF525D5F), Qt::white, 2);
    rectInformacao = caixa;
    rectInformacao->setObjectName(u"rectInformacao"_s);
    rectInformacao->setGeometry(16, 16, 250, 28);
    auto* sombra = new QGraphicsDropShadowEffect(rectInformacao);
    // The shadow falls 3 pixels away along the diagonal: 3 x 0.7071 is about 2.12 to the right and
    // as much down.
    sombra->setOffset(3 * M_SQRT1_2, 3 * M_SQRT1_2);
    sombra->setBlurRadius(0.3 * 10);
    sombra->setColor(QColor(0, 0, 0, int(0.6 * 255)));
    rectInformacao->setGraphicsEffect(sombra);
    memTexto = new QPlainTextEdit(rectInformacao);
    memTexto->setObjectName(u"memTexto"_s);
    memTexto->setFrameShape(QFrame::NoFrame);
    memTexto->setStyleSheet(u"QPlainTextEdit { background: transparent; color: white; }"_s);
    memTexto->setFont(FonteInformativo(12));
    memTexto->setPlainText(u"Texto a ser exibido."_s);
    memTexto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memTexto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // QPlainTextEdit has no length limit of its own. A longer text, say 1600 characters pasted in,
    // is cut to its first 1500. The blocker keeps setPlainText from calling this handler again,
    // and since setPlainText puts the cursor at the start, it is moved back to the end.
    connect(memTexto, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = memTexto->toPlainText();
        if (t.size() > MaxTexto) {
            QSignalBlocker b(memTexto);
            memTexto->setPlainText(t.left(MaxTexto));
            QTextCursor c = memTexto->textCursor();
            c.movePosition(QTextCursor::End);
            memTexto->setTextCursor(c);
        }
    });
    // The grip is a sibling of the text box, not its child, so its position and the box's are both
    // in rectTexto's coordinates and can be subtracted directly.
    imgResize = new TGarra(rectTexto);
    imgResize->setObjectName(u"imgResize"_s);
    imgResize->resize(18, 18);
    imgResize->setCursor(Qt::SizeFDiagCursor);
    // Puts the grip in the bottom-right corner of the 250 x 28 box at (16, 16), which gives (248,
    // 26).
    imgResize->move(rectInformacao->x() + 250 - 18, rectInformacao->y() + 28 - 18);
    // The mouse events of a text editor go to its viewport, so that is what is filtered here. Its
    // key events go to the editor itself, which gets the filter separately below.
    for (QWidget* w : {rectTexto, rectInformacao, memTexto->viewport(), imgResize})
        w->installEventFilter(this);

    auto botao = [this](const QString& nome, const QString& texto, const QString& imagem, int x) {
        auto* b = new TKvButton(this);
        b->setObjectName(nome);
        b->setText(texto);
        b->setImage(imagem);
        b->setImageAlign(TKvImageAlign::Left);
        b->setImageSize(24);
        b->setGeometry(x, 466, 110, 36);
        return b;
    };
    // Positions count back from the right edge of the 833 wide window with gaps of 8: "Cancelar"
    // starts at 715 and "Salvar" at 597.
    btSalvar = botao(u"btSalvar"_s, u" Salvar"_s, u"salvar"_s, 833 - 8 - 110 - 8 - 110);
    btCancelar = botao(u"btCancelar"_s, u" Cancelar"_s, u"cancelar"_s, 833 - 8 - 110);
    connect(btSalvar, &TKvButton::OnClick, this, [this] { btSalvarClick(); });
    memTexto->installEventFilter(this);
    connect(btCancelar, &TKvButton::OnClick, this, [this] { btCancelarClick(); });

    // Connected last on purpose: filling the controls above changes their values, and the handlers
    // reach widgets such as memTexto and rectInformacao that did not exist yet at that point.
    connect(trackSize, &QSlider::valueChanged, this, [this] { trackSizeChange(); });
    connect(cbMarcadorCor, &TKvColorComboBox::OnChange, this, [this] { cbMarcadorCorChange(); });
    connect(cbCorFonte, &TKvColorComboBox::OnChange, this, [this] { cbCorFonteChange(); });
    connect(cbCorCaixa, &TKvColorComboBox::OnChange, this, [this] { cbCorCaixaChange(); });
    connect(cbFontSize, &QComboBox::currentIndexChanged, this, [this] { cbFontSizeChange(); });
}

// Does not take ownership. With null the dialog forgets the callout and keeps its fields; "Salvar"
// then writes nothing but still closes and runs AoSalvar.
void TfrmConfigurarInformativo::setInformativo(TKvInformativo* Value)
{
    FInformativo = Value;
    if (!Value)
        return;
    // A preview from an earlier call goes first, so loading a second callout does not leave two
    // markers in the frame.
    delete FPreview;
    FPreview = new TKvInformativo(layoutInformacao);
    FPreview->setObjectName(u"informativoPreview"_s);
    FPreview->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child created after its parent is already on screen stays hidden until it is shown
    // explicitly.
    FPreview->show();

    edtTitulo->setText(Value->Titulo());
    {
        // The preview handlers run once below, whatever changed.
        QSignalBlocker b1(trackSize), b2(cbMarcadorCor), b3(cbCorFonte), b4(cbCorCaixa), b5(cbFontSize);
        trackSize->setValue(qRound(Value->Size()));
        cbMarcadorCor->setColor(Value->Color());
        // memTexto's signals are not blocked, so the MaxTexto limit applies to a loaded text too.
        memTexto->setPlainText(Value->Information());
        cbCorFonte->setColor(Value->FontColor());
        cbCorCaixa->setColor(Value->BoxColor());
        // Kept for a size missing from the list: for 13 findText returns -1, no row is selected,
        // and TamanhoFonteEscolhido returns this 13. It has to be set before cbFontSizeChange runs
        // below.
        FFontSizeGuardado = Value->FontSize();
        cbFontSize->setCurrentIndex(cbFontSize->findText(QString::number(Value->FontSize())));
    }
    // Needed even when no control changed its value: the new preview has no bounds or colour until
    // these handlers give them.
    trackSizeChange();
    cbMarcadorCorChange();
    cbCorFonteChange();
    cbCorCaixaChange();
    cbFontSizeChange();
    cbAlinhamento->setCurrentIndex(Value->Alinhamento());
    // The box's bottom-right corner in rectTexto. The grip is placed to end there: a 250 x 28 box
    // has its corner at (266, 44) and the grip goes to (248, 26).
    const QPoint canto(rectInformacao->x() + qRound(Value->BoxWidth()),
                       rectInformacao->y() + qRound(Value->BoxHeight()));
    imgResize->move(canto - QPoint(imgResize->width(), imgResize->height()));
    AjustarCaixaTexto();
}

int TfrmConfigurarInformativo::TamanhoFonteEscolhido() const
{
    // A stored size the list does not offer stays as it is.
    return cbFontSize->currentIndex() >= 0 ? cbFontSize->currentText().toInt() : FFontSizeGuardado;
}

void TfrmConfigurarInformativo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    AjustarCaixaTexto();
}

// Makes the box end where the grip ends, so move the grip before calling this. The grip is square,
// so its width also serves for the height: at (248, 26) the box gets 18 + 248 - 16 = 250 by 18 +
// 26 - 16 = 28.
void TfrmConfigurarInformativo::AjustarCaixaTexto()
{
    rectInformacao->resize(imgResize->width() + imgResize->x() - rectInformacao->x(),
                           imgResize->width() + imgResize->y() - rectInformacao->y());
    // A margin of 5 on each side; qMax keeps the size from going negative for a box under 10.
    memTexto->setGeometry(5, 5, qMax(0, rectInformacao->width() - 10),
                          qMax(0, rectInformacao->height() - 10));
    // Keeps the grip above the box it overlaps, so that a press on it reaches the grip.
    imgResize->raise();
}

void TfrmConfigurarInformativo::trackSizeChange()
{
    if (!FPreview)
        return;
    // Centred in the 105 x 105 frame: a marker of 21 starts at (105 - 21) / 2 = 42.
    const double v = trackSize->value();
    FPreview->setBounds(
        QRectF((layoutInformacao->width() - v) / 2, (layoutInformacao->height() - v) / 2, v, v));
}

void TfrmConfigurarInformativo::cbMarcadorCorChange()
{
    if (FPreview)
        FPreview->SetColor(cbMarcadorCor->Color());
    // The marker's colour is also the border colour of the text box.
    static_cast<TRetanguloBorda*>(rectInformacao)->Borda = QColor::fromRgba(cbMarcadorCor->Color());
    rectInformacao->update();
    // The preview's background stands apart from the marker: dark behind a light marker (the
    // default white one), light behind any other.
    auto* moldura = static_cast<TRetanguloBorda*>(layoutInformacao);
    moldura->Preenchimento = FundoPreviewMarcador(cbMarcadorCor->Color());
    moldura->update();
}

void TfrmConfigurarInformativo::cbCorFonteChange()
{
    // setStyleSheet replaces the whole sheet, so the transparent background is repeated; without
    // it the box's fill would be covered.
    memTexto->setStyleSheet(u"QPlainTextEdit { background: transparent; color: %1; }"_s.arg(
        QColor::fromRgba(cbCorFonte->Color()).name(QColor::HexArgb)));
}

void TfrmConfigurarInformativo::cbCorCaixaChange()
{
    static_cast<TRetanguloBorda*>(rectInformacao)->Preenchimento = QColor::fromRgba(cbCorCaixa->Color());
    rectInformacao->update();
}

void TfrmConfigurarInformativo::cbFontSizeChange()
{
    memTexto->setFont(FonteInformativo(TamanhoFonteEscolhido()));
}

// Pos is where inside the grip it was pressed. Subtracting it from later positions keeps that
// point under the pointer.
void TfrmConfigurarInformativo::imgResizeMouseDown(QPointF Pos)
{
    FMover = imgResize;
    FStartPos = Pos;
}

void TfrmConfigurarInformativo::rectTextoMouseMove(QObject* Sender, Qt::MouseButtons Buttons, QPointF Pos)
{
    // Without the left button held the drag is over, even if its release event was not seen.
    if (!(Buttons & Qt::LeftButton)) {
        FMover = nullptr;
        return;
    }
    if (!FMover)
        return;
    QPointF p;
    // p is the grip's new top-left corner in rectTexto. With the grip at (248, 26), pressed at (9,
    // 9) and now at (29, 14), it is (268, 31), and the box grows to 270 x 33. For another sender
    // its own origin is first mapped into rectTexto.
    if (Sender == imgResize)
        p = QPointF(imgResize->pos()) + Pos - FStartPos;
    else if (auto* w = qobject_cast<QWidget*>(Sender))
        p = QPointF(w->mapTo(rectTexto, QPoint(0, 0))) + Pos - FStartPos;
    else
        return;
    // Inside the work area, and never smaller than the grip.
    const double x = qBound(double(rectInformacao->x()), p.x(), double(rectTexto->width() - 23));
    // With the box at (16, 16) in the 817 x 233 area, x stays within 16 to 794 and y within 16 to
    // 210, so the box goes from 18 x 18 to 796 x 212.
    const double y = qBound(double(rectInformacao->y()), p.y(), double(rectTexto->height() - 23));
    imgResize->move(qRound(x), qRound(y));
    AjustarCaixaTexto();
}

void TfrmConfigurarInformativo::rectTextoMouseUp() { FMover = nullptr; }

namespace {
// Qt reports the main Enter key and the one on the numeric keypad as different keys.
bool TeclaEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }
}  // namespace

void TfrmConfigurarInformativo::keyPressEvent(QKeyEvent* e)
{
    // The repeats of a held key do not save; they go on to QDialog.
    if (TeclaEnter(e) && !e->isAutoRepeat()) {
        e->accept();
        btSalvarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmConfigurarInformativo::eventFilter(QObject* o, QEvent* e)
{
    // Ctrl+Enter is taken before the editor sees it. A plain Enter passes on and becomes a line
    // break.
    if (o == memTexto && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (TeclaEnter(k) && (k->modifiers() & Qt::ControlModifier)) {
            btSalvarClick();
            return true;
        }
        return QDialog::eventFilter(o, e);
    }
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (o == imgResize && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            imgResizeMouseDown(static_cast<QMouseEvent*>(e)->position());
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (FMover) {
            rectTextoMouseMove(o, static_cast<QMouseEvent*>(e)->buttons(),
                               static_cast<QMouseEvent*>(e)->position());
            // Moves on the grip are consumed here; those of the other filtered widgets still reach
            // them.
            return o == imgResize;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (FMover) {
            rectTextoMouseUp();
            return o == imgResize;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmConfigurarInformativo::btSalvarClick()
{
    // A title that is too short leaves the dialog open with nothing written to the callout.
    if (edtTitulo->text().size() < 4) {
        Mensagens::Pergunta(u"O título deve ter no mínimo 4 caracteres."_s, this);
        return;
    }
    // FInformativo is a QPointer, so it is null if the callout was destroyed while the dialog was
    // open; the write is then skipped.
    if (TKvInformativo* info = FInformativo) {
        info->setTitulo(edtTitulo->text());
        info->setBoxWidth(rectInformacao->width());
        info->setBoxHeight(rectInformacao->height());
        info->setInformation(memTexto->toPlainText());
        info->setFontColor(cbCorFonte->Color());
        info->SetColor(cbMarcadorCor->Color());
        info->setBoxColor(cbCorCaixa->Color());
        info->SetSize(trackSize->value());
        info->setAlinhamento(cbAlinhamento->currentIndex());
        info->setFontSize(TamanhoFonteEscolhido());
        // An open text box shows the new values.
        if (info->Popup() && info->Popup()->Aberto()) {
            info->HideInformation();
            info->ShowInformation();
        }
    }
    // A local copy, so the callback can still be called if closing the dialog leads to its
    // destruction.
    const std::function<void()> aoSalvar = AoSalvar;
    accept();
    if (aoSalvar)
        aoSalvar();
}

void TfrmConfigurarInformativo::btCancelarClick() { reject(); }
