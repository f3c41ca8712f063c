/*
 * Reports refused field values against the innermost ReadScope of the thread. Scopes form a stack
 * linked through outer_, so they must end in reverse order of creation; without one, a refusal is
 * printed but not gathered.
 */
#include "core/FieldList.h"

#include <iomanip>

#include "core/Console.h"

namespace fieldcheck {
namespace {
thread_local ReadScope* current = nullptr;

std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    std::string text = Json::writeString(builder, value);
    // A long text or a whole object is not worth a line of its own.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}
}  // namespace

ReadScope::ReadScope(std::string file, std::string owner)
    : file_(std::move(file)), owner_(std::move(owner)), outer_(current) {
    current = this;
}

ReadScope::~ReadScope() { current = outer_; }

void readingComponent(std::string name) {
    // Ignored when no scope is open.
    if (current) current->component(std::move(name));
}

void refuse(const char* key, const Json::Value& value, double low, double high, const std::string& kept) {
    std::ostringstream range;
    // The default six digits would show a bound of 1234567 as 1.23457e+06.
    range << std::setprecision(12) << "no number from " << low << " to " << high;
    if (current) {
        console::line(current->file_, ": ", current->owner_, ", \"", key, "\" is ", compact(value), ", ", range.str(),
                      "; ", kept, " is used");
        // The full value is kept here, whereas the printed one may be cut to 40 bytes.
        current->refusals.push_back({current->component_, key, value});
    } else {
        console::line("\"", key, "\" is ", compact(value), ", ", range.str(), "; ", kept, " is used");
    }
}

}  // namespace fieldcheck
