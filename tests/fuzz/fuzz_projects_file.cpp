// The projects file: projects with their items, in the wrapped-array form.
#include "FuzzSupport.h"
#include "JsonHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bool ok = false;
    const QList<tvx::Project> projects = tvx::JsonHelper::FromJson<tvx::Project>(tvxfuzz::text(data, size), &ok);
    if (ok) {
        // The store rewrites the whole file from what it read.
        const QString written = tvx::JsonHelper::ToJson(projects);
        bool again = false;
        const QList<tvx::Project> back = tvx::JsonHelper::FromJson<tvx::Project>(written, &again);
        tvxfuzz::check(again && back.size() == projects.size(), "a written projects file does not read back whole");
        tvxfuzz::check(tvx::JsonHelper::ToJson(back) == written, "projects change when written and read again");
        tvxfuzz::check(tvx::JsonHelper::ToJson(back, true).size() >= written.size(), "pretty form shorter than compact");
    } else {
        tvxfuzz::check(projects.isEmpty(), "an unreadable file gave projects");
    }
    tvxfuzz::afterInput();
    return 0;
}
