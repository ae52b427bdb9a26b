#pragma once
// Windows-1252 ("the system ANSI code page" of a Brazilian Windows), used explicitly on every
// platform wherever the program works on bytes of text: passwords, the stored ERP location.
#include <QByteArray>
#include <QString>

namespace Cp1252 {
// Bytes to text: every byte maps to one UTF-16 code unit (the five unassigned bytes map to the
// C1 control of the same value, as Windows does).
QString decode(const QByteArray& bytes);
// Text to bytes: characters outside the code page become '?'.
QByteArray encode(const QString& text);
char16_t toUnicode(unsigned char byte);
// True when the character has a byte in the code page (encode keeps it).
bool representavel(QChar ch);
// False for the five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D): a
// WIN1252 column can't hold text that contains them.
bool atribuido(unsigned char byte);
bool todosAtribuidos(const QByteArray& bytes);
}
