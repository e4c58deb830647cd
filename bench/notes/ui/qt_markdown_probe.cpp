// Qt's own Markdown import in an editable QTextEdit, for screen_probe to time
// beside the notes window and other Markdown editors (run under an X server):
//   bench_qt_markdown_probe FILE
// shows FILE through QTextEdit::setMarkdown at the screen's top left, the
// caret at its start, and waits.
#include <QApplication>
#include <QFile>
#include <QTextEdit>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    QTextEdit edit;
    edit.setGeometry(0, 0, 900, 700);
    edit.setMarkdown(QString::fromUtf8(file.readAll()));
    edit.show();
    edit.setFocus();
    return QApplication::exec();
}
