#pragma once
// How the stand-in ad networks behave, per network and format. Parsed from the --ads option and
// the driver's ads command: a comma-separated list of NETWORK.FORMAT=BEHAVIOUR, all=BEHAVIOUR or
// NETWORK.init=ok|fail, applied left to right.

#include <map>
#include <string>
#include <vector>

namespace plat {

enum class AdBehaviour { Fill, NoFill, Skip, Fail, Hang };

const char* adBehaviourName(AdBehaviour b);

class AdSettings {
public:
    AdSettings();
    // Applies a settings text; on an error nothing changes and error says what was wrong.
    bool apply(const std::string& text, std::string& error);
    AdBehaviour behaviour(const std::string& networkFormat) const;
    bool initOk(const std::string& network) const;
    static const std::vector<std::string>& formats();
    // Bumped on every change, so a stand-in can tell that its settings moved.
    int revision() const { return revision_; }

private:
    std::map<std::string, AdBehaviour> formats_;
    std::map<std::string, bool> init_;
    int revision_ = 0;
};

}  // namespace plat
