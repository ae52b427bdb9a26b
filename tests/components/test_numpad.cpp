/*
 * Clicks the virtual keypad's keys through synthetic mouse events and checks the key codes it
 * signals, how its kind changes the bottom left key, and what opening it does to the target field.
 * The fixture records OnButtonClick in a spy, and its click helper turns the newest record into a
 * plain code.
 */
#include "Auxiliares.h"
#include "uKvImage.h"
#include "uKvVirtualNumPad.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class NumPad : public ::testing::Test {
protected:
    TKvVirtualNumPad pad;
    // Built from pad, so it must stay declared after it.
    QSignalSpy teclas{&pad, &TKvVirtualNumPad::OnButtonClick};

    // Returns the code of the newest event and removes it from the spy, or 0 when nothing is
    // recorded. The call inside needs the leading :: because this member hides the shared helper
    // of the same name.
    quint16 Clicar(int indice)
    {
        ::Clicar(pad.Buttons()[indice], QPointF(10, 10));
        return teclas.isEmpty() ? quint16(0) : teclas.takeLast().at(1).value<quint16>();
    }
};

TEST_F(NumPad, KeysReportTheirCodes)
{
    ASSERT_EQ(pad.Buttons().size(), 12);
    EXPECT_EQ(pad.size(), QSize(271, 233));
    EXPECT_EQ(pad.Kind(), TKvVirtualNumPadType::ntFloat);
    // The codes are character codes: 49 is the digit 1, 48 is 0 and 44 is the comma.
    EXPECT_EQ(Clicar(0), 49);
    EXPECT_EQ(Clicar(10), 48);
    EXPECT_EQ(pad.Buttons()[9]->Label()->text(), QStringLiteral(","));
    EXPECT_EQ(Clicar(9), 44);
    EXPECT_EQ(Clicar(11), 8);  // backspace, shown as a picture from the start
    EXPECT_EQ(pad.Buttons()[11]->ButtonType(), TKvVirtualButtonType::Image);
    EXPECT_FALSE(pad.Buttons()[11]->Image()->Bitmap().isNull());
}

TEST_F(NumPad, KindChangesTheBottomLeftKey)
{
    pad.setKind(TKvVirtualNumPadType::ntSearch);
    TKvVirtualButton* k = pad.Buttons()[9];
    EXPECT_EQ(k->ButtonType(), TKvVirtualButtonType::Image);
    EXPECT_EQ(k->Label(), nullptr);
    EXPECT_FALSE(k->Image()->Bitmap().isNull());
    EXPECT_EQ(Clicar(9), 44);

    pad.setKind(TKvVirtualNumPadType::ntInteger);
    pad.show();
    ASSERT_TRUE(pad.isVisible());
    EXPECT_EQ(Clicar(9), 0);  // the return key closes the pad without an event
    EXPECT_TRUE(teclas.isEmpty());
    EXPECT_FALSE(pad.isVisible());

    pad.setKind(TKvVirtualNumPadType::ntFloat);
    EXPECT_EQ(k->ButtonType(), TKvVirtualButtonType::Text);
    EXPECT_EQ(k->Image(), nullptr);
    EXPECT_EQ(k->KeyCode(), 44);
}

TEST_F(NumPad, PressMakesTheKeyTransparentUntilReleaseOrLeave)
{
    TKvVirtualButton* k = pad.Buttons()[4];
    Mouse(k, QEvent::MouseButtonPress, QPointF(10, 10));
    EXPECT_TRUE(k->Pressed());
    // Leaving without a release must also end the press, or the key would stay drawn as pressed.
    QEvent sair(QEvent::Leave);
    QApplication::sendEvent(k, &sair);
    EXPECT_FALSE(k->Pressed());
    Mouse(k, QEvent::MouseButtonPress, QPointF(10, 10));
    Mouse(k, QEvent::MouseButtonRelease, QPointF(10, 10), Qt::NoButton);
    EXPECT_FALSE(k->Pressed());
}

TEST_F(NumPad, OpeningSelectsTheTargetsText)
{
    QWidget janela;
    auto* edit = new QLineEdit(QStringLiteral("12,50"), &janela);
    // Puts the cursor inside the text with nothing selected, so the selection seen later comes
    // from Popup.
    edit->setCursorPosition(2);
    janela.show();
    pad.setTarget(edit);
    pad.setPlacementTarget(edit);
    pad.Popup(false);
    EXPECT_TRUE(pad.isVisible());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12,50"));
    pad.close();
    edit->deselect();
    pad.Popup(false);  // opening again selects again
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12,50"));
    pad.close();
}
}  // namespace
