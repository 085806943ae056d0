/*
 * Builds the scene frame's view content: a reload of the model's resources that may also write the
 * shader table, and a draw of the running animation's particles followed by the model.
 */
#include "sceneFrame.h"

#include "animationContext.h"
#include "model.h"
#include "particleSystem.h"
#include "vault.h"

ViewContent sceneViewContent(Model& model) {
    ViewContent content;
    content.reloadResources = [&model] {
        if (!model.reloadResources()) return false;
        // Fails if the model fails; otherwise it writes the table only when collection is armed.
        return !ShaderVault::sourceCollectionArmed() || ShaderVault::writeSourceTable();
    };
    content.draw = [&model] {
        if (AnimationContext* context = AnimationContext::instance()) {
            if (ParticleSystem* particles = context->particleSystem()) {
                // The simulation is stepped to the current time first, so the particles drawn next
                // match that time.
                particles->updateSimulation(context->currentTime());
                particles->drawParticles(context->currentTime());
            }
        }
        model.draw();
    };
    return content;
}
