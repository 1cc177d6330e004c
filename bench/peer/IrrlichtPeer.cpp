// The peer: Irrlicht's OpenGL driver (fixed-function lighting, per-pixel fog) drawing the scene
// handed over, in its own window. Kept apart from the game's headers: the two libraries share
// no types, only the plain description in PeerScene.h.
#include <irrlicht.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "bench/peer/PeerScene.h"

namespace peer {
namespace {

using namespace irr;

// Clamps each channel to 0..1 before scaling, so an emission above 1 saturates at 255 instead of
// wrapping; 0.5 gives 127.5, which rounds to 128. SColor takes alpha first.
video::SColor ToColor(const float* rgb, float alpha = 1) {
    auto c = [](float v) { return static_cast<u32>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    return video::SColor(c(alpha), c(rgb[0]), c(rgb[1]), c(rgb[2]));
}

core::vector3df ToVec(const float* v) { return {v[0], v[1], v[2]}; }

// One shared mesh per kind, in the game's sizes (see PrimitiveMesh.h).
scene::IMesh* MakeMesh(scene::ISceneManager* smgr, Kind kind) {
    const scene::IGeometryCreator* geo = smgr->getGeometryCreator();
    scene::IMesh* mesh = nullptr;
    switch (kind) {
    case Kind::Box:
        return geo->createCubeMesh(core::vector3df(1, 1, 1));
    case Kind::Sphere:
        return geo->createSphereMesh(0.5f, 16, 16);
    case Kind::Cylinder:
    case Kind::Capsule: {
        // Irrlicht builds the cylinder from y = 0 up to y = 2; the shift by -1 makes it span
        // -1..1, so a node turns and scales about its middle.
        mesh = geo->createCylinderMesh(0.5f, 2.0f, 16);
        core::matrix4 down;
        down.setTranslation(core::vector3df(0, -1, 0));  // centred, like the game's
        smgr->getMeshManipulator()->transform(mesh, down);
        return mesh;
    }
    case Kind::Quad:
        return geo->createCubeMesh(core::vector3df(1, 1, 0.001f));
    case Kind::Plane:
        return geo->createPlaneMesh(core::dimension2df(10, 10));
    }
    return geo->createCubeMesh(core::vector3df(1, 1, 1));
}

}  // namespace

// Builds textures, nodes, light, camera and interface rectangles before the loop, so the timed
// part holds drawing alone. Failure is reported by an empty `ms` with the reason in `why`, not by
// an exception.
Result RunIrrlicht(const Scene& scene, const std::function<void()>& finish, const std::function<void()>& shoot) {
    Result result;
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_OPENGL;
    params.WindowSize = core::dimension2du(static_cast<u32>(scene.width), static_cast<u32>(scene.height));
    params.Bits = 24;
    params.ZBufferBits = 24;  // as the game's context
    params.Vsync = false;
    params.LoggingLevel = ELL_WARNING;
    IrrlichtDevice* device = createDeviceEx(params);
    if (!device) {
        result.why = "the peer found no OpenGL window (needs a display)";
        return result;
    }
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    // Has to come before the addTexture calls, because the flag is read when a texture is created.
    driver->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, true);

    std::vector<video::ITexture*> textures;
    for (size_t i = 0; i < scene.textures.size(); ++i) {
        const Texture& t = scene.textures[i];
        video::IImage* image =
            driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(static_cast<u32>(t.width), static_cast<u32>(t.height)));
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                const uint8_t* p = &t.rgba[static_cast<size_t>((y * t.width + x) * 4)];
                image->setPixel(static_cast<u32>(x), static_cast<u32>(y), video::SColor(p[3], p[0], p[1], p[2]));
            }
        // One entry is pushed per scene texture, in order, so Mesh::texture indexes this list
        // directly.
        textures.push_back(driver->addTexture(io::path(("peer" + std::to_string(i)).c_str()), image));
        // Gives up the reference from createImage. The textures themselves belong to the driver
        // and go with the device.
        image->drop();
    }

    scene::IMesh* meshes[6] = {};
    std::vector<scene::ISceneNode*> nodes;
    for (const Mesh& m : scene.meshes) {
        // A reference to the slot, so the first mesh of a kind fills it and later ones reuse it.
        scene::IMesh*& shared = meshes[static_cast<int>(m.kind)];
        if (!shared) shared = MakeMesh(smgr, m.kind);
        scene::IMeshSceneNode* node = smgr->addMeshSceneNode(shared);
        // Both engines are left-handed with GL's column-major layout: the matrix carries over.
        core::matrix4 world;
        std::memcpy(world.pointer(), m.matrix, sizeof m.matrix);
        // A scene node keeps position, rotation and scale rather than a matrix, so the world
        // matrix has to split into those three without shear.
        node->setPosition(world.getTranslation());
        node->setRotation(world.getRotationDegrees());
        node->setScale(world.getScale());
        // The node holds its own copy of the materials, so these settings do not leak into other
        // nodes sharing the mesh.
        video::SMaterial& mat = node->getMaterial(0);
        mat.Lighting = true;
        mat.FogEnable = scene.fog;
        mat.NormalizeNormals = true;  // scaled boxes
        mat.ColorMaterial = video::ECM_NONE;  // the material's colour, not the mesh's vertex colour
        // With both set, a surface of 0.5 under ambient 0.2 and a light of 1 shining straight on
        // it gives 0.5 * 0.2 + 0.5 * 1 = 0.6, plus emission.
        mat.DiffuseColor = mat.AmbientColor = ToColor(m.color, m.color[3]);
        mat.EmissiveColor = ToColor(m.emission);
        mat.SpecularColor = video::SColor(0, 0, 0, 0);
        mat.Shininess = 0;
        // An index of -1 or one past the list leaves the node untextured.
        if (m.texture >= 0 && static_cast<size_t>(m.texture) < textures.size()) {
            mat.setTexture(0, textures[static_cast<size_t>(m.texture)]);
            mat.getTextureMatrix(0).setTextureScale(m.textureScale[0], m.textureScale[1]);
            const bool point = scene.textures[static_cast<size_t>(m.texture)].point;
            mat.TextureLayer[0].BilinearFilter = !point;
            mat.TextureLayer[0].TrilinearFilter = !point;  // as the game's mipmapped sampling
        }
        nodes.push_back(node);
    }

    smgr->setAmbientLight(video::SColorf(scene.ambient[0], scene.ambient[1], scene.ambient[2]));
    scene::ILightSceneNode* light = smgr->addLightSceneNode();
    light->setLightType(video::ELT_DIRECTIONAL);
    // A directional light shines along its node's +Z, so the direction becomes the angles that
    // turn +Z onto it: (1, 0, 0) gives a yaw of 90 degrees.
    light->setRotation(ToVec(scene.lightDirection).getHorizontalAngle());
    video::SLight& ld = light->getLightData();
    ld.DiffuseColor = video::SColorf(scene.lightColor[0], scene.lightColor[1], scene.lightColor[2]);
    ld.AmbientColor = video::SColorf(0, 0, 0);
    ld.SpecularColor = video::SColorf(0, 0, 0);
    // Squared exponential fog depends on density, not on the start and end distances: at density
    // 0.01 and distance 100, e^-1, about 37%, of the surface colour remains. It reaches only
    // materials with FogEnable set.
    if (scene.fog)
        driver->setFog(ToColor(scene.fogColor, 0), video::EFT_FOG_EXP2, 0, scene.farClip, scene.fogDensity,
                       true /* per pixel */, false);

    scene::ICameraSceneNode* camera = smgr->addCameraSceneNode();
    camera->setFOV(scene.fieldOfView * core::DEGTORAD);
    camera->setAspectRatio(static_cast<f32>(scene.width) / static_cast<f32>(scene.height));
    camera->setNearValue(scene.nearClip);
    camera->setFarValue(scene.farClip);

    // The interface: a soft-edged panel image drawn `uiDraws` times over `uiCover` of the screen.
    video::IImage* panelImage = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(64, 64));
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 64; ++x) {
            // Distance to the nearest border, which ramps alpha through 0, 60, 120 and 180 before
            // the flat 230; x = 2, y = 30 gives edge 2 and alpha 120.
            const u32 edge = std::min(std::min(x, 63 - x), std::min(y, 63 - y));
            panelImage->setPixel(x, y, video::SColor(edge < 4 ? 60 * edge : 230, 40, 42, 50));
        }
    video::ITexture* panel = driver->addTexture("peer-panel", panelImage);
    panelImage->drop();
    std::vector<core::recti> uiRects;
    {
        // Rounds up, so a partly filled last row still counts: 32 draws make 4 rows, 33 make 5.
        // `uiDraws` must be at least 1, as it divides below.
        const int columns = 8, rows = (scene.uiDraws + columns - 1) / columns;
        const double each = scene.uiCover * scene.width * scene.height / scene.uiDraws;
        const double cellW = static_cast<double>(scene.width) / columns, cellH = static_cast<double>(scene.height) / rows;
        const double aspect = cellW / cellH;  // fill cells with the cell's own shape
        // At 1280x720 with 32 draws over 0.44, each covers 12672 pixels in a 160x180 cell, giving
        // w = 106 and h = 120.
        const int w = static_cast<int>(std::lround(std::sqrt(each * aspect))), h = static_cast<int>(std::lround(each / w));
        for (int i = 0; i < scene.uiDraws; ++i) {
            const int x = static_cast<int>((i % columns) * cellW), y = static_cast<int>((i / columns) * cellH);
            uiRects.emplace_back(x, y, x + w, y + h);
        }
    }
    const core::recti source(0, 0, 64, 64);
    const video::SColor tint[4] = {video::SColor(255, 255, 255, 255), video::SColor(255, 255, 255, 255),
                                   video::SColor(255, 255, 255, 255), video::SColor(255, 255, 255, 255)};
    const video::SColor background = ToColor(scene.background);

    // run() handles window events and returns false once the window is closed, which ends the path
    // early.
    for (size_t frame = 0; frame < scene.path.size() && device->run(); ++frame) {
        const Pose& pose = scene.path[frame];
        camera->setPosition(ToVec(pose.position));
        camera->setUpVector(ToVec(pose.up));
        // setTarget takes a point, not a direction, hence position plus forward.
        camera->setTarget(ToVec(pose.position) + ToVec(pose.forward));
        camera->updateAbsolutePosition();
        const auto start = std::chrono::steady_clock::now();
        driver->beginScene(true, true, background);
        smgr->drawAll();
        for (const core::recti& r : uiRects) driver->draw2DImage(panel, r, source, nullptr, tint, true);
        finish();  // the rasterising, not just the submitting; the swap is left out as in the game's figures
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Called after `ms` is taken, so the readback is not timed, and before endScene, whose
        // swap leaves the back buffer undefined. With 30 warm-up frames and shotFrame 45 this is
        // frame 75.
        if (shoot && static_cast<int>(frame) == scene.warmupFrames + scene.shotFrame) shoot();
        driver->endScene();
        if (static_cast<int>(frame) >= scene.warmupFrames) result.ms.push_back(ms);
    }
    // Tests against the camera as the last frame left it, so it must run while the scene still
    // exists.
    for (scene::ISceneNode* n : nodes) result.meshesDrawn += smgr->isCulled(n) ? 0 : 1;
    for (scene::IMesh* m : meshes)
        if (m) m->drop();
    // closeDevice only asks for the close; run() lets the device process it, and drop() then frees
    // the driver, scene and textures.
    device->closeDevice();
    device->run();
    device->drop();
    if (result.ms.empty()) result.why = "the peer's window closed before the timed frames";
    return result;
}

}  // namespace peer
