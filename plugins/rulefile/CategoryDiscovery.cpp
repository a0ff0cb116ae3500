#include "plugins/rulefile/CategoryDiscovery.h"

#include "platform/DownloadCancel.h"
#include "platform/RegExp.h"
#include "platform/WorkStop.h"
#include "plugins/kit/PluginText.h"
#include "plugins/kit/TemplateFill.h"
#include "plugins/rulefile/RuleFileReader.h"
#include "plugins/rulefile/SiteLinks.h"
#include "webtext/CHttp.h"
#include "webtext/CUrl.h"
#include "webtext/PageScan.h"

#include <QSet>
#include <QtDebug>

std::optional<QList<CategoryDiscovery::Found>> CategoryDiscovery::run(const RuleFileReader &rules, CHttp &http,
                                                                      CUrl &urls, Referer referer)
{
    RegExp category;
    category.Global = true;
    category.IgnoreCase = true;
    category.Pattern = rules.categoryRegExp();
    const QString urlTemplate = rules.categoryUrl();
    const bool linkFromHref = RuleFileReader::trimmed(urlTemplate).isEmpty();
    const QString nameTemplate = rules.categoryName();

    // A stop the user asks for while the pages are read or matched leaves no category known, so the
    // next question tries again.
    const quint64 generation = DownloadCancel::generation();
    QList<Found> found;
    QSet<QString> known;
    const QStringList &lists = rules.listUrls();
    for (qsizetype i = 0; i < lists.size(); ++i) {
        const QString &listUrl = lists.at(i);
        const QString from = referer == Referer::Folder ? SiteLinks::folderOf(listUrl) : SiteLinks::siteRootOf(listUrl);
        QString location;
        QString nkfOption;
        const QString text = http.Get2(listUrl, from, location, nkfOption);
        if (text.isEmpty())
            return std::nullopt;
        // One budget for the page: its pattern, its other passes and the categories made from what it found.
        PageBudget budget({&category});
        const WorkStop work(budget);
        // The list pages share one room: the categories found on the pages before count here, and
        // once they fill it the pages after add none (the notice tells the list may lack some).
        budget.capFrom(text.size());
        qsizetype foundUnits = 0;
        for (const Found &f : found)
            foundUnits += f.url.size() + f.name.size() + 2 * MatchBudget::kStringUnits;
        if (!budget.keep(foundUnits))
            break;
        const QList<RegExpMatch> matches = category.Execute(text, kMatchLimit);
        if (matches.isEmpty() && budget.ended() == MatchBudget::End::OutOfRoom)
            break;
        if (matches.isEmpty() || DownloadCancel::stoppedSince(generation))
            return std::nullopt;
        const QString page = location.isEmpty() ? listUrl : location;
        const QString linkBase = PageScan::linkBase(text, page);
        for (const RegExpMatch &m : matches) {
            if (budget.stopHeard() || budget.full())
                break;
            if ((!linkFromHref && SiteLinks::namesMissingGroup(urlTemplate, m.SubMatches.size())) ||
                SiteLinks::namesMissingGroup(nameTemplate, m.SubMatches.size())) {
                qWarning().noquote() << "Category template names a group the expression lacks:" << urlTemplate
                                     << nameTemplate;
                break;
            }
            const QString link =
                linkFromHref ? SiteLinks::hrefOf(m.Value) : TemplateFill::fill(urlTemplate, m.SubMatches, budget);
            if (link.isEmpty())
                continue;
            const QString url = SiteLinks::absolute(urls, link, linkBase);
            if (!SiteLinks::isFollowable(url, page) || known.contains(url))
                continue;
            if (found.size() >= kMaxCategories)
                break;
            const QString name = PluginText::cleanCategoryName(TemplateFill::fill(nameTemplate, m.SubMatches, budget));
            // A category made only in part, the page's room for what it keeps spent, is not listed.
            if (!budget.keep(url.size() + MatchBudget::kStringUnits))
                break;
            known.insert(url);
            found.append({url, name, int(i + 1)});
        }
        if (budget.stopped())
            return std::nullopt;
    }
    return found;
}
