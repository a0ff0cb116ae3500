#pragma once

#include <QString>

// Texts the plug-ins share.
class PluginText
{
public:
    enum class Fallback { Short, Long };

    // What an article reads when its body markers cut nothing out of the page: the message and
    // the address of the page, so the user can still open it.
    static QString fallback(Fallback message, const QString &url);

    // A category name becomes the name of its read-mark file, so the characters that cannot stand
    // in a file name ( \ / : * ? " < > | and the comma of the list files) become "_".
    static QString cleanCategoryName(const QString &name);
};
