// Attachment lists: offsets in the host's axes, one node a rider, free
// nodes reused, detaching, hand-overs and riders kept behind their hosts.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/dynamics/attach.h"

namespace {

class Attach : public WorldFixture {
protected:
    static int count(const dynamic* host)
    {
        int n = 0;
        for (const attach_node* a = host->attachments; a; a = a->next)
            n += a->object != nullptr;
        return n;
    }

    static std::vector<const object_header*> order(const region& r)
    {
        std::vector<const object_header*> v;
        for (const object_header* h = r.objects; h; h = h->next)
            v.push_back(h);
        return v;
    }
};

TEST_F(Attach, OffsetIsInTheHostsAxesAndAttachingTwiceRefreshesIt)
{
    dynamic* host = add(space, DEF_CARRIER, {100, 0, 0});
    dynamic* rider = add(space, DEF_CRAFT, {100, 10, 0});
    // The host turned a quarter about z: its x axis points along world y.
    host->orientation.rotation = mat3f{{0, -1, 0, 1, 0, 0, 0, 0, 1}};
    attach_node* n = dynamic_attach_to(host, rider);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->object, rider);
    EXPECT_NEAR(n->offset.x, 10.0, 1e-9);
    EXPECT_NEAR(n->offset.y, 0.0, 1e-9);

    rider->position = {100, 20, 5};
    EXPECT_EQ(dynamic_attach_to(host, rider), n);
    EXPECT_EQ(count(host), 1);
    EXPECT_NEAR(n->offset.x, 20.0, 1e-9);
    EXPECT_NEAR(n->offset.z, 5.0, 1e-9);
}

TEST_F(Attach, FreeNodesAreReusedAndDetachFreesTheNode)
{
    dynamic* host = add(space, DEF_CARRIER);
    dynamic* a = add(space, DEF_CRAFT);
    dynamic* b = add(space, DEF_CRAFT);
    attach_node* na = dynamic_attach_to(host, a);
    attach_node* nb = dynamic_attach_to(host, b);
    EXPECT_EQ(host->attachments, nb);   // new nodes go to the head
    na->object = nullptr;               // a node the world forgot
    dynamic* c = add(space, DEF_CRAFT);
    EXPECT_EQ(dynamic_attach_to(host, c), na);

    dynamic_detach_from(host, b);
    EXPECT_EQ(host->attachments, na);
    EXPECT_EQ(count(host), 1);
    dynamic_detach_from(host, b);   // nothing left to detach
    EXPECT_EQ(count(host), 1);
}

TEST_F(Attach, ClearingAndUnlinking)
{
    dynamic* host = add(space, DEF_CARRIER);
    dynamic* a = add(space, DEF_CRAFT);
    dynamic* b = add(space, DEF_CRAFT);
    a->tower = b->tower = host;
    dynamic_attach_to(host, a);
    dynamic_attach_to(host, b);
    dynamic_unlink_attachment(a);
    EXPECT_EQ(a->tower, nullptr);
    EXPECT_EQ(count(host), 1);
    dynamic_clear_attachments(host);
    EXPECT_EQ(host->attachments, nullptr);
    EXPECT_EQ(b->tower, nullptr);

    // A host that is not a full object (a scene object): only the link goes.
    object_header scenery;
    dynamic* rider = add(space, DEF_CRAFT);
    rider->tower = reinterpret_cast<dynamic*>(&scenery);
    dynamic_unlink_attachment(rider);
    EXPECT_EQ(rider->tower, nullptr);
}

TEST_F(Attach, ARiderIsMovedBehindAHostListedAfterIt)
{
    dynamic* first = add(space, DEF_CRAFT);
    dynamic* rider = add(space, DEF_PERSON);
    dynamic* middle = add(space, DEF_CRAFT);
    dynamic* host = add(space, DEF_CARRIER);
    dynamic* last = add(space, DEF_CRAFT);
    rider->tower = host;
    dynamic_order_after_host(rider);
    EXPECT_EQ(order(space), (std::vector<const object_header*>{first, middle, host, rider, last}));
    // Once behind its host nothing changes.
    dynamic_order_after_host(rider);
    EXPECT_EQ(order(space), (std::vector<const object_header*>{first, middle, host, rider, last}));
    // A rider at the head of the list moves too.
    dynamic* head_rider = first;
    head_rider->tower = last;
    dynamic_order_after_host(head_rider);
    EXPECT_EQ(order(space), (std::vector<const object_header*>{middle, host, rider, last, first}));
}

TEST_F(Attach, AHostListedBeforeItsRiderLeavesTheListAlone)
{
    dynamic* host = add(space, DEF_CARRIER);
    dynamic* other = add(space, DEF_CRAFT);
    dynamic* rider = add(space, DEF_PERSON);
    rider->tower = host;
    dynamic_order_after_host(rider);
    EXPECT_EQ(order(space), (std::vector<const object_header*>{host, other, rider}));
}

TEST_F(Attach, HandingOverOneRiderAndAllRiders)
{
    dynamic* host = add(space, DEF_CARRIER);
    dynamic* old_obj = add(space, DEF_CRAFT);
    old_obj->tower = host;
    dynamic_attach_to(host, old_obj);
    dynamic* replacement = add(space, DEF_CRAFT);
    dynamic_take_attachment(replacement, old_obj);
    EXPECT_EQ(replacement->tower, host);
    EXPECT_EQ(old_obj->tower, nullptr);
    EXPECT_EQ(host->attachments->object, replacement);

    // All riders of the old host move to a new host listed after them.
    dynamic* a = add(space, DEF_PERSON);
    dynamic* b = add(space, DEF_PERSON);
    dynamic* new_host = add(space, DEF_CARRIER);
    dynamic* own = add(space, DEF_PERSON);
    a->tower = b->tower = host;
    dynamic_attach_to(host, a);
    dynamic_attach_to(host, b);
    own->tower = new_host;
    dynamic_attach_to(new_host, own);
    dynamic_take_attachments(new_host, host);
    EXPECT_EQ(host->attachments, nullptr);
    EXPECT_EQ(count(new_host), 4);
    for (dynamic* d : {replacement, a, b, own})
        EXPECT_EQ(d->tower, new_host);
    // The new host's former rider stays last in its list.
    const attach_node* n = new_host->attachments;
    while (n->next)
        n = n->next;
    EXPECT_EQ(n->object, own);
    // Every rider now comes after the new host.
    const auto list = order(space);
    const auto at = [&](const object_header* o) { return std::find(list.begin(), list.end(), o) - list.begin(); };
    for (dynamic* d : {replacement, a, b, own})
        EXPECT_GT(at(d), at(new_host));
}

}  // namespace
