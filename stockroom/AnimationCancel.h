// Whether the user cancelled the waiting window of the current long read.
#pragma once

namespace stockroom {

// Made when a read starts: it asks the waiting window shown then. Without a window at the
// start nobody can ask to stop, so the read runs to its end; a window shown at the start
// and gone or cancelled since means the user stopped it.
class AnimationWatch
{
public:
    AnimationWatch();
    bool Cancelled() const;

private:
    bool m_shown;
};

}
