// A small dialog the accessibility harness tests itself on: a labelled text box, a button that
// reports its presses in a label, and a list.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Harness Probe"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* prompt = new QLabel(QStringLiteral("Your name:"), &dialog);
    auto* entry = new QLineEdit(&dialog);
    // The buddy ties the label to the text box, so the label's text can name the text box for
    // accessibility tools.
    prompt->setBuddy(entry);
    auto* presses = new QLabel(QStringLiteral("Not pressed"), &dialog);
    auto* button = new QPushButton(QStringLiteral("Press Me"), &dialog);
    auto* list = new QListWidget(&dialog);
    // The list has no label of its own, so its accessible name is set directly.
    list->setAccessibleName(QStringLiteral("Fruit"));
    list->addItems({QStringLiteral("Apple"), QStringLiteral("Pear")});
    // The casts give the braced list a single element type, QWidget*, so it can be iterated.
    for (QWidget* widget : {static_cast<QWidget*>(prompt), static_cast<QWidget*>(entry),
                            static_cast<QWidget*>(presses), static_cast<QWidget*>(button),
                            static_cast<QWidget*>(list)})
        layout->addWidget(widget);
    // count lives until exec returns, so the lambda can safely capture it by reference; the first
    // press shows "Pressed 1", the second "Pressed 2".
    int count = 0;
    QObject::connect(button, &QPushButton::clicked, presses,
                     [presses, &count] { presses->setText(QStringLiteral("Pressed %1").arg(++count)); });
    // Focus goes to the text box, so it holds focus when the dialog opens.
    entry->setFocus();
    dialog.show();
    return QApplication::exec();
}
