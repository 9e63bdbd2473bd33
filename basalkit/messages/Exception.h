#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

// The one error type of the program: a message id with its arguments. Thrown by value, caught
// by reference. Made with log true (the usual case) it is in every registered logger before it
// is thrown.
class Exception
{
public:
    explicit Exception(unsigned int id, QList<QVariant> const& arguments = QList<QVariant>(), bool log = true);

    unsigned int id() const { return _id; }
    QList<QVariant> const& arguments() const { return _arguments; }
    // Whether the constructor wrote the error to the log.
    bool logged() const { return _logged; }

    // The text of the id filled with the arguments, first letter capitalized.
    QString message() const;

private:
    unsigned int _id;
    QList<QVariant> _arguments;
    bool _logged;
};
